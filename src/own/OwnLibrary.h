#pragma once
// The player's own puzzles on this machine: one .turnshard file each in the data folder's "own"
// folder, readable by this user only (0600, the folder 0700). A file is named
// "<order>-<hash>.turnshard": the order (six digits) keeps the puzzles in the order they were added,
// the hash (16 hex digits of the puzzle's identity: its pixels, pieces and seed) finds a puzzle added twice. Beside each, a small picture
// for its menu tile, "<order>-<hash>.png".
//
// Pictures the player puts in the pictures folder ($XDG_DATA_HOME/turnshard/pictures) are added
// from there, one at a time; what was taken is remembered in "own/taken.txt" (one file name and size
// a line), so a picture removed from the game is not taken again.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "own/TurnshardFile.h"

namespace ts {

struct MadePuzzle;

struct OwnEntry {
    std::string id;  // the file's stem: "<order>-<hash>"
    std::filesystem::path file;
    std::filesystem::path thumbnail;
};

class OwnLibrary {
public:
    // At most this many own puzzles; adding one more is refused.
    static constexpr int kMaxOwnPuzzles = 200;
    static constexpr int kThumbnailSide = 256;

    explicit OwnLibrary(std::filesystem::path dataFolder) : folder_(std::move(dataFolder) / "own") {}

    const std::filesystem::path& Folder() const { return folder_; }

    // In the order added.
    std::vector<OwnEntry> List() const;
    // Keeps a made puzzle; the entry (an existing one when the same puzzle is there already), or
    // nullopt with a one-line reason.
    std::optional<OwnEntry> Add(const MadePuzzle& made, std::string* why = nullptr);
    // Removes the puzzle's files; false when there was nothing to remove.
    bool Remove(const std::string& id);
    // The bytes of an entry's .turnshard file, capped; nullopt when it cannot be read.
    std::optional<std::vector<std::uint8_t>> Read(const OwnEntry& entry) const;

    // Picture files in `pictures` not taken before, in name order.
    std::vector<std::filesystem::path> NewPictures(const std::filesystem::path& pictures) const;
    // Remembers a file of the pictures folder as taken (also one that was refused: it is not tried
    // again at every start).
    void MarkTaken(const std::filesystem::path& picture);

    // Called after every change written to a library's files (the browser writes its folder back to
    // the page's IndexedDB then); none unless set.
    static std::function<void()>& Written();

private:
    std::filesystem::path folder_;
};

// The hash part of an own puzzle's id: 16 hex digits of MadePuzzle::identity.
std::string OwnHash(std::uint64_t identity);

// The pictures folder of the player's own pictures: "<user data folder>/pictures".
std::optional<std::filesystem::path> OwnPicturesFolder();

// Writes `bytes` as `file`, whole or not at all, readable by this user only.
bool WritePrivateFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string* why);

// Reads a whole regular file of at most `cap` bytes (no special files, no pipes).
std::optional<std::vector<std::uint8_t>> ReadOutsideFile(const std::filesystem::path& file, std::size_t cap,
                                                         std::string* why = nullptr);

}  // namespace ts
