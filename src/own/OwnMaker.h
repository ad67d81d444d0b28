#pragma once
// The puzzle maker inside the game: a player's picture (or a shared .turnshard file) becomes a
// puzzle, its model and its picture, ready to be mounted under a puzzle's asset paths.
//
// MakeOwnPuzzle does the whole job on the calling thread: decode (with the outside-file caps),
// prepare (OwnPicture), cut, and the model read back through the game's own model loader, so that an
// own puzzle is built exactly like a shipped one. OwnMakeJob runs it on a worker thread, so a frame
// never waits for it; the main thread polls Done() once a frame.
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "own/TurnshardFile.h"

namespace ts {

class ModelTemplate;
class Texture;

// The difficulties a player picks from when adding a picture.
inline constexpr int kOwnDifficulties[] = {16, 40, 80, 120};

struct MadePuzzle {
    // What a share sends, and what the data folder keeps. For a picture just cut, its PNG is still
    // empty: KeepablePicture makes it, after the puzzle has opened (the PNG encoder takes longer than
    // everything else together).
    TurnshardPuzzle file;
    std::uint64_t identity = 0;  // of the pixels, the pieces and the seed: the same puzzle, the same value
    std::shared_ptr<const ModelTemplate> model;
    std::shared_ptr<Texture> picture;  // kOwnSide square, its pixels kept
    std::string error;                 // one line, when there is no model
    bool Made() const { return model && picture; }
};

// From a picture file's bytes (PNG or JPEG) cut into `pieces`; the seed comes from the prepared
// pixels, so the same picture always makes the same puzzle. `name` names the puzzle.
MadePuzzle MakeOwnPuzzle(std::span<const std::uint8_t> pictureBytes, int pieces, std::string name);
// The PNG of the made puzzle's picture, for its .turnshard file (empty when the encoder fails).
std::vector<std::uint8_t> KeepablePicture(const MadePuzzle& made);
// From a .turnshard file's bytes: its picture, pieces and seed.
MadePuzzle MakeSharedPuzzle(std::span<const std::uint8_t> turnshardBytes);
// From a picture already in memory (the day's puzzle: a shipped picture, pieces and seed from the date).
MadePuzzle CutPuzzle(TurnshardPuzzle file, std::vector<std::uint8_t> rgba);

// Either of the two above on a worker thread; or the PNG for keeping a made puzzle (KeepablePicture),
// whose outcome is the puzzle with its file's PNG filled in.
class OwnMakeJob {
public:
    static std::unique_ptr<OwnMakeJob> FromPicture(std::vector<std::uint8_t> bytes, int pieces, std::string name);
    static std::unique_ptr<OwnMakeJob> FromShared(std::vector<std::uint8_t> bytes);
    static std::unique_ptr<OwnMakeJob> ToKeep(MadePuzzle made);

    // True once the worker has finished (never blocks).
    bool Done() const;
    // Blocks until finished: for tests, tools and runs that must play the same every time.
    void Wait() const;
    // The outcome; only after Done(), once.
    MadePuzzle Take();

private:
    explicit OwnMakeJob(std::future<MadePuzzle> future) : future_(std::move(future)) {}
    std::future<MadePuzzle> future_;
};

// FNV-1a over bytes: the seeds and the file names of own puzzles.
std::uint32_t Fnv32(std::span<const std::uint8_t> bytes);
std::uint64_t Fnv64(std::span<const std::uint8_t> bytes);

}  // namespace ts
