#pragma once
// The cut of an own puzzle, free of the game's graphics: the prepared picture's plan (pieces, seed,
// name) and the puzzle maker's model as a .glb, with the puzzle's identity. The game reads the .glb
// back (OwnMaker); the browser's maker worker runs only this part, beside the page.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "own/TurnshardFile.h"

namespace ts {

struct OwnCut {
    std::vector<std::uint8_t> glb;  // empty when the picture cannot become a puzzle
    std::uint64_t identity = 0;     // of the pixels, the pieces and the seed: the same puzzle, the same value
    std::string error;              // one line, when there is no model
};

// The plan of a prepared kOwnSide square picture cut into `pieces` (clamped to what a file may
// hold): the seed comes from its pixels, so the same picture always makes the same puzzle.
TurnshardPuzzle PlanOwnPuzzle(std::span<const std::uint8_t> rgba, int pieces, const std::string& name);

// `rgba` is a kOwnSide square, rows top first.
OwnCut CutOwnPuzzle(const TurnshardPuzzle& file, const std::vector<std::uint8_t>& rgba);

// FNV-1a over bytes: the seeds and the file names of own puzzles.
std::uint32_t Fnv32(std::span<const std::uint8_t> bytes);
std::uint64_t Fnv64(std::span<const std::uint8_t> bytes);

}  // namespace ts
