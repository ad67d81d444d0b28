#pragma once
// Neighbouring pieces of a solved picture meet only to within rounding. The maker cuts each piece on
// its own and stores its corners in single precision relative to the piece's own centre; where it
// trimmed a piece to the picture's opaque part, the new corner lies on the neighbour's edge without
// being a corner of the neighbour; and each piece is drawn with a transform of its own. So an edge
// the two share lands on screen as two edges a hair apart, and where a pixel centre falls between
// them neither piece covers it: the background shows through as a one-pixel hole (at 800 x 600, and
// at one size or another in about one solved picture in five). So every piece reaches a little past
// its outline: neighbours overlap by a fraction of a pixel and show the same picture there, since a
// piece's texture coordinates follow its position in the picture's plane.
#include <memory>

namespace ts {

struct Mesh;

// How far each piece reaches past its outline, in the piece's own units (the picture is 6 across):
// five times what closes every hole of the shipped pictures even on a 4K screen, where a unit is 330
// pixels, and so a sixth of a pixel there.
inline constexpr float kPieceOverlap = 0.0005f;

// A copy of a flat piece (all positions at one z) whose outline is pushed out by `margin` along each
// edge's outward normal (at a sharp corner by at most 4 × margin), its texture coordinates extended
// with the same map from position to picture as the piece's own. Null when the piece is not flat or
// has no triangle of any area: the caller keeps the piece as it is.
std::shared_ptr<const Mesh> WidenedPiece(const Mesh& piece, float margin);

}  // namespace ts
