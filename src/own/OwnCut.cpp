/*
 * Plans a cut from the picture's pixels, runs the puzzle maker and packs its model as .glb bytes
 * with an identity hash. PlanOwnPuzzle clamps the piece count, which CutOwnPuzzle then uses as
 * given. A failed cut returns early with the error set, the bytes empty and the identity 0.
 */
#include "own/OwnCut.h"

#include <algorithm>

#include "own/OwnPicture.h"
#include "puzzlemaker/GlbWriter.h"
#include "puzzlemaker/PuzzleMaker.h"

namespace ts {

std::uint32_t Fnv32(std::span<const std::uint8_t> bytes) {
    std::uint32_t h = 2166136261u;
    // The xor comes before the multiply and the unsigned product wraps; a change to either would
    // change every seed, the daily plans included.
    for (const std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

std::uint64_t Fnv64(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

TurnshardPuzzle PlanOwnPuzzle(std::span<const std::uint8_t> rgba, int pieces, const std::string& name) {
    TurnshardPuzzle file;
    file.pieces = std::clamp(pieces, kMinPieces, kMaxPieces);
    file.seed = Fnv32(rgba);
    file.name = name.substr(0, kMaxNameBytes);
    return file;
}

OwnCut CutOwnPuzzle(const TurnshardPuzzle& file, const std::vector<std::uint8_t>& rgba) {
    OwnCut out;
    const maker::Picture picture{kOwnSide, kOwnSide, rgba};
    const maker::PuzzleMaker maker({.pieces = file.pieces, .seed = file.seed});
    maker::PuzzleMake cut = maker.Make(picture, file.name.empty() ? "own" : file.name);
    if (!cut.model) {
        out.error = "the picture cannot become a puzzle (" + cut.error + ")";
        return out;
    }
    out.glb = maker::EncodeGlb(*cut.model);
    // The puzzle is its picture as seen, its piece count and seed: the colour a see-through pixel keeps
    // (a decoder may bleed its neighbours' colours into it) is no part of it.
    std::vector<std::uint8_t> identity = rgba;
    for (std::size_t i = 0; i + 3 < identity.size(); i += 4)
        if (identity[i + 3] == 0) identity[i] = identity[i + 1] = identity[i + 2] = 0;
    // Shifting out the low byte first gives the same bytes on every machine: a value of 300
    // appends 44, 1, 0, 0. The name is left out, so renaming a puzzle keeps its identity.
    for (const std::uint32_t v : {static_cast<std::uint32_t>(file.pieces), file.seed})
        for (int i = 0; i < 4; ++i) identity.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    out.identity = Fnv64(identity);
    return out;
}

}  // namespace ts
