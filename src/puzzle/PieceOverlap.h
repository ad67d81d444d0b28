#pragma once
// Neighbouring pieces of a solved picture share their edges in the model, but each piece is drawn with
// a transform of its own, so a shared corner lands on screen a hair apart in the two pieces, and the
// maker's pieces also meet some corners of their neighbours only to within a thousandth of a unit.
// Where a pixel centre falls in such a sliver, neither piece covers it and the background shows
// through as a one-pixel hole. So every piece reaches a little past its outline: neighbours overlap
// by a fraction of a pixel and show the same picture there, since a piece's texture coordinates follow
// its position in the picture's plane.
#include <memory>

namespace ts {

struct Mesh;

// How far each piece reaches past its outline, in the piece's own units (the picture is 6 across):
// a few times the widest sliver in the shipped models, well under a pixel on any screen.
inline constexpr float kPieceOverlap = 0.002f;

// A copy of a flat piece (all positions at one z) whose outline is pushed out by `margin` along each
// edge's outward normal (at a sharp corner by at most 4 × margin), its texture coordinates extended
// with the same map from position to picture as the piece's own. Null when the piece is not flat or
// has no triangle of any area: the caller keeps the piece as it is.
std::shared_ptr<const Mesh> WidenedPiece(const Mesh& piece, float margin);

}  // namespace ts
