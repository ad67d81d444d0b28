#pragma once
// A player's picture made ready for the puzzle maker, the same way on every machine (only integer
// arithmetic and fixed rounding, so a picture shared as a .turnshard file cuts into the same pieces).
//
// - A picture with transparency keeps its outline: its opaque part (alpha above the maker's
//   threshold) is cut out, scaled, its proportions kept, to fill the kOwnSide square but for a
//   margin of kOwnMargin on every side, and set in its middle on transparency.
// - An opaque picture (a photo) is cropped to its middle square, scaled to kOwnSide a side and given
//   rounded corners: the rounded square the puzzle then cuts.
#include "platform/assets/PictureDecoder.h"
#include "puzzlemaker/Picture.h"
#include "puzzlemaker/PuzzleMaker.h"

namespace ts {

inline constexpr int kOwnSide = 1024;
// The rounded square's corner radius, as a part of its side.
inline constexpr float kOwnCornerRadius = 0.12f;
inline constexpr int kOwnMargin = 32;

maker::Picture PrepareOwnPicture(const DecodedPicture& picture, bool opaque);

// Rows-top-first RGBA scaled to width x height by a box filter over premultiplied colour (down) or
// bilinear (up); for the preparation above and for menu thumbnails.
DecodedPicture ScalePicture(const DecodedPicture& picture, int width, int height);

}  // namespace ts
