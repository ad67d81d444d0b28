#pragma once
// PuzzleMaker cuts a picture into shards and lays them out as a puzzle model.
//
// The shards are the Voronoi cells of jittered seeds spread evenly over the picture's opaque pixels,
// clipped to the picture's rectangle and trimmed to the convex hull of the opaque pixels each cell
// touches, so a piece carries little empty background. Every piece covers at least one opaque pixel,
// and together the pieces cover every opaque pixel exactly once (pieces never overlap).
//
// The number of pieces is exactly `pieces`, unless the picture has fewer opaque pixels than that, in
// which case every opaque pixel becomes its own seed.
#include <cstdint>
#include <optional>
#include <string>

#include "puzzlemaker/PuzzleModel.h"

namespace ts::maker {

struct Picture;

// A pixel counts as opaque when its alpha is above this (of 255); fainter pixels are background.
inline constexpr std::uint8_t kOpaqueAlpha = 8;

struct PuzzleMakerSettings {
    int pieces = 40;         // pieces wanted, at least 1
    std::uint32_t seed = 1;  // same seed, same picture, same settings: the same model
    double size = 6.0;       // model units spanned by the picture's longer side, above 0
    // Answers every nearest-seed question by a look at every seed instead of at the few grid cells
    // around the point: the same model, in time that grows with the square of the pieces. Only the
    // reference that tests and the maker benchmark hold the quick search against.
    bool searchEverySeed = false;
};

// Outcome of making a model: the model, or a one-line reason the picture cannot become a puzzle.
struct PuzzleMake {
    std::optional<PuzzleModel> model;
    std::string error;
};

class PuzzleMaker {
public:
    explicit PuzzleMaker(PuzzleMakerSettings settings) : settings(settings) {}

    // `name` becomes the model's root name. A picture without an opaque pixel gives no model.
    PuzzleMake Make(const Picture& picture, std::string name) const;

    const PuzzleMakerSettings& Settings() const { return settings; }

private:
    PuzzleMakerSettings settings;
};

}  // namespace ts::maker
