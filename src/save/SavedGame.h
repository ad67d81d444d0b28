#pragma once
// The game's record of progress and settings: which puzzles are solved and how many, whether the first-run
// tutorial has been played, the colour style and the menu's last scroll position. A plain singleton made
// on the first Shared(); every value goes through SPlayerPrefs as a 32-bit integer.
//
// Solved puzzles live in memory and reach the store only at SaveGame (when the application loses focus or
// is paused). The tutorial flag is answered from memory, read again only after the store may have changed
// (PreferencePlatform::Revision), since every turn of the body asks for it; the style and the scroll
// position are not held here: each query reads the store again. Each change writes it at once. Main
// thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

class Singletons;

// Every key the game keeps in the protected store.
struct SaveKeys {
    // "Puzzle_" + puzzle number in decimal, no leading zeros: 1 when solved; absent otherwise.
    static constexpr std::string_view PuzzlePrefix = "Puzzle_";
    static constexpr std::string_view Tutorial = "Tutorial";              // 0: still to play (default 0)
    static constexpr std::string_view Style = "Style";                    // 0 day, non-zero night (default 0)
    static constexpr std::string_view ScrollViewPosY = "ScrollViewPosY";  // menu content position (default 0)
    static constexpr std::string_view Sound = "sound";                    // 1 on, other off (default 1)
    static constexpr std::string_view RateStartGame = "RateStartGame";    // game starts so far (default 0)
    static constexpr std::string_view Session = "Session";                // earlier runs (default 0)

    static std::string Puzzle(std::int32_t puzzle);
};

class SavedGame {
public:
    static SavedGame& Shared();

    // Replaces the record with one entry per puzzle 0 .. countItems - 1, solved when its key holds 1.
    // Nothing for countItems <= 0. Called once per run, before any puzzle's entry is asked for.
    void LoadGame(std::int32_t countItems);
    // Writes 1 under the key of every solved puzzle, in ascending order, in one transaction; unsolved
    // ones are not written. Puzzles the store is known to hold solved already (read at LoadGame or
    // written at an earlier SaveGame, with no change of the store since: PreferencePlatform::Revision)
    // are left out, and with nothing left no transaction is begun.
    void SaveGame();

    // False for a puzzle number outside the loaded range.
    bool GetCompletePuzzle(std::int32_t puzzle) const;
    // Marks the puzzle solved in memory and recounts; the store learns of it at the next SaveGame.
    // Does nothing for a puzzle number outside the loaded range.
    void SetCompletePuzzle(std::int32_t puzzle);
    std::int32_t GetCountCompletePuzzle() const { return countCompletePuzzle; }

    // True while the first-run tutorial is still to be played ("Tutorial" is 0).
    bool GetTutorial() const;
    void SetTutorial();

    // 0 day, 1 night.
    std::int32_t GetStyle() const;
    // Switches between day and night and stores the new style at once.
    void SetStyle();

    // The menu content's saved vertical position, in its layout units.
    float GetScrollViewPosY() const;
    // Stores the position cut toward zero to a whole number (123.9 -> 123, -45.6 -> -45); values beyond
    // the 32-bit range keep to its ends, and NaN stores 0.
    void SaveScrollViewPos(float scrollViewPosY);

private:
    friend class Singletons;
    SavedGame() = default;

    void ToCountCompletePuzzle();

    // The single instance is held by Singletons (it stands for the static `staticObj`).
    std::vector<bool> completePuzzle;  // index = puzzle number
    std::int32_t countCompletePuzzle = 0;
    // What the store held of the puzzles when last read or written here, and its revision then.
    std::vector<bool> storedPuzzle;
    std::uint64_t storedRevision = 0;
    // The tutorial flag as last read, and the store's revision it was read at.
    mutable std::optional<bool> tutorial;
    mutable std::uint64_t tutorialRevision = 0;
};

}  // namespace ts
