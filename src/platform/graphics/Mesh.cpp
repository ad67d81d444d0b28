/*
 * Finds the box around all positions, starting from the first one so that the origin is not drawn
 * in; indices play no part.
 */
#include "platform/graphics/Mesh.h"

namespace ts {

Bounds Mesh::LocalBounds() const {
    if (positions.empty()) return {};
    Bounds box{positions.front(), positions.front()};
    for (const Vec3& p : positions) {
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

}  // namespace ts
