#pragma once
// The puzzle maker inside the game: a player's picture (or a shared .turnshard file) becomes a
// puzzle, its model and its picture, ready to be mounted under a puzzle's asset paths.
//
// MakeOwnPuzzle does the whole job on the calling thread: decode (with the outside-file caps),
// prepare (OwnPicture), cut, and the model read back through the game's own model loader, so that an
// own puzzle is built exactly like a shipped one. OwnMakeJob runs it away from the frames, so a frame
// never waits for it: on a worker thread on the desktop (OwnMakeJob.cpp), in the page's maker worker
// in the browser (own/web); the main thread polls Done() once a frame.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "own/OwnCut.h"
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
// A cut read back into the game's model (the second half of CutPuzzle; the browser's maker worker
// does the first).
MadePuzzle ReadBackCut(TurnshardPuzzle file, std::vector<std::uint8_t> rgba, const OwnCut& cut);

// Either of the two above away from the frames; or the PNG for keeping a made puzzle (KeepablePicture),
// whose outcome is the puzzle with its file's PNG filled in.
class OwnMakeJob {
public:
    struct Work;  // the platform's: a thread's future, or a message to the page's worker
    explicit OwnMakeJob(std::unique_ptr<Work> work);
    ~OwnMakeJob();

    static std::unique_ptr<OwnMakeJob> FromPicture(std::vector<std::uint8_t> bytes, int pieces,
                                                   std::string name);
    static std::unique_ptr<OwnMakeJob> FromShared(std::vector<std::uint8_t> bytes);
    static std::unique_ptr<OwnMakeJob> ToKeep(MadePuzzle made);
    // CutPuzzle: a picture already prepared, with its plan (the day's puzzle).
    static std::unique_ptr<OwnMakeJob> FromPlan(TurnshardPuzzle file, std::vector<std::uint8_t> rgba);

    // True once the worker has finished (never blocks).
    bool Done() const;
    // Blocks until finished: for tests, tools and runs that must play the same every time. Where
    // nothing can block (a browser's page), it returns at once: see CanWait.
    void Wait() const;
    static bool CanWait();
    // The outcome; only after Done(), once.
    MadePuzzle Take();

private:
    std::unique_ptr<Work> work_;
};

}  // namespace ts
