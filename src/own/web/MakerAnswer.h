#pragma once
// What the browser's maker worker hands back to the game for one job, as one block of bytes (the
// page passes it on untouched): a puzzle cut (its plan, identity, model as .glb, prepared picture and,
// when it has one, the picture's PNG), a PNG encoded to keep a puzzle, or a one-line refusal.
//
// Layout: fields one after the other, every integer a little-endian u32, every byte string its u32
// length and then its bytes: error, pieces, seed, identity (low word, high word), name, glb, rgba, png.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "own/TurnshardFile.h"

namespace ts {

struct MakerAnswer {
    std::string error;  // one line; empty when the job was done
    TurnshardPuzzle file;
    std::uint64_t identity = 0;
    std::vector<std::uint8_t> glb;
    std::vector<std::uint8_t> rgba;  // kOwnSide square, rows top first
};

std::vector<std::uint8_t> EncodeMakerAnswer(const MakerAnswer& answer);
// nullopt for a block that is cut short, or whose lengths run past its end or past what a job makes.
std::optional<MakerAnswer> DecodeMakerAnswer(std::span<const std::uint8_t> bytes);

}  // namespace ts
