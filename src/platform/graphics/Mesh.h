#pragma once
// Triangles in an object's own space: positions and texture coordinates (glTF convention: (0, 0)
// is the picture's top-left corner, v grows downward).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace ts {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;               // one per position
    std::vector<std::uint32_t> indices;  // triangle list

    Bounds LocalBounds() const;  // all zero for an empty mesh
};

}  // namespace ts
