#pragma once
// Binary glTF (.glb) for a puzzle model.
//
// Layout, which the game's model loader relies on:
//   scene 0 (the default scene) holds one node, node 0: the root, named after the picture, with no
//   transform and children 1..n in piece order.
//   node k (k = 1..n) is piece k - 1: name "piece_<k-1>", mesh k - 1, translation (x, y, 0) = the centre
//   of the piece's bounding box in model units; no rotation, no scale.
//   mesh k - 1 has one primitive: mode 4 (triangle list), attributes POSITION (float VEC3, z = 0,
//   relative to the node's translation, with min and max) and TEXCOORD_0 (float VEC2, glTF convention:
//   (0, 0) is the picture's top-left, v grows downward), indices UNSIGNED_SHORT; no material.
//   One buffer (the BIN chunk) with three views: positions (stride 12), texture coordinates (stride 8),
//   indices. No images, textures, samplers or materials: the game puts the picture on the pieces.
// Triangles turn counter-clockwise for a viewer at -z looking along +z (x right, y up).
#include <cstdint>
#include <vector>

#include "puzzlemaker/PuzzleModel.h"

namespace ts::maker {

// The whole .glb file. The same model gives the same bytes.
std::vector<std::uint8_t> EncodeGlb(const PuzzleModel& model);

}  // namespace ts::maker
