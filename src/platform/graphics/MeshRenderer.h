#pragma once
// Draws a mesh with a material where its object is. The bounding box is the mesh's box carried
// into the world by the object's transform (the box around the eight moved corners).
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/graphics/Mesh.h"

namespace ts {

class Material;

class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;

    Bounds WorldBounds() const;
    std::string_view KindName() const override { return "MeshRenderer"; }
};

}  // namespace ts
