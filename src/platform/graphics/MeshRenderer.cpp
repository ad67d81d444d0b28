/*
 * Turns a mesh's local box into a world-aligned one by moving its corners, which can be looser
 * than a box around the moved vertices. Without a mesh or vertices the box shrinks to the object's
 * position.
 */
#include "platform/graphics/MeshRenderer.h"

#include "platform/core/SceneObject.h"

namespace ts {

Bounds MeshRenderer::WorldBounds() const {
    const Transform& transform = GetTransform();
    if (!mesh || mesh->positions.empty()) {
        const Vec3 at = transform.Position();
        return {at, at};
    }
    const Bounds local = mesh->LocalBounds();
    const Mat4 toWorld = transform.LocalToWorld();
    Bounds world;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the number picks max or min on one axis: corner 5 (binary 101) is max x, min
        // y, max z.
        const Vec3 p{(corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                     (corner & 4) ? local.max.z : local.min.z};
        const Vec3 moved = Vec3(toWorld * Vec4(p, 1.0f));
        world.min = corner == 0 ? moved : glm::min(world.min, moved);
        world.max = corner == 0 ? moved : glm::max(world.max, moved);
    }
    return world;
}

}  // namespace ts
