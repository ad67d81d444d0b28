#pragma once
// Puzzles beyond the shipped ones: the puzzle of the day and the player's own pictures, numbered from
// kFirstExtraPuzzle up, their model and picture mounted under the usual asset paths ("Objects/N",
// "Textures/N", see Resources::Mount) so that the puzzle screen builds them like any other. The saved
// game knows nothing of them (its range ends with the shipped puzzles); whoever makes them installs
// the hooks here to hear of their solution and to add their .turnshard file to a share.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ts {

inline constexpr int kFirstExtraPuzzle = 998;

inline bool IsExtraPuzzle(int num) {
    return num >= kFirstExtraPuzzle;
}

struct ExtraPuzzleHooks {
    static ExtraPuzzleHooks& Shared();

    std::function<void(int)> solved;  // puzzle N was solved
    // The bytes of puzzle N's .turnshard file and the file's name, to share beside its picture.
    std::function<std::optional<std::pair<std::string, std::vector<std::uint8_t>>>(int)> shareFile;

    // Stages of extra tiles above the shipped puzzles' menu, top first; none: the menu is as it
    // always was. Each has a header (its title and the text where a stage shows its progress) and
    // its tiles, always open, which show their picture ("Textures/N") when `showsPicture` says so
    // and a question mark otherwise, and call `press` when pressed.
    struct Stage {
        std::string title;
        std::string progress;
        std::vector<int> tiles;
    };
    std::function<std::vector<Stage>()> menuStages;
    std::function<bool(int)> showsPicture;
    std::function<void(int)> press;
};

}  // namespace ts
