#pragma once
// A model read from a binary glTF (.glb): the scene's root node and, under it, one child node per
// puzzle piece, each with a mesh (positions, texture coordinates, triangles) and its own translation,
// rotation and scale. Deeper nodes are kept too, under their parents.
//
// The meshes and materials belong to the template and are shared by every instance: instantiating
// twice gives two object trees whose renderers point at the same Mesh and Material objects, so a
// change to a template material shows on every instance (the game gives its pieces a material of its
// own instead).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/assets/ObjectTemplate.h"
#include "platform/core/Math.h"

namespace ts {

class Material;
struct Mesh;

class ModelTemplate : public ObjectTemplate {
public:
    struct Node {
        std::string name;
        Vec3 position{0, 0, 0};
        Quat rotation = kIdentity;
        Vec3 scale{1, 1, 1};
        int parent = -1;    // index into Nodes(); -1 for the root, which comes first
        int mesh = -1;      // index into Meshes(); -1: no renderer
        int material = -1;  // index into Materials() when mesh is set
    };

    // The model in `bytes`, or nullptr when they are not a binary glTF, it has no scene or no nodes,
    // or any part of it points outside the file (accessors past their buffers, indices past their
    // vertices, node loops). Model files are outside input: nothing in them is trusted. External
    // files named by URIs are never read, and embedded pictures are not decoded.
    //
    // Limits, past which the model is refused as well: its meshes make at most 1,000,000 vertices
    // and 3,000,000 indices in all (primitives that share an accessor count it once each), its
    // nodes nest at most 64 levels deep, the root being level 1, and the lists and objects of its
    // JSON at most 64 levels. Loading takes time linear in the file and in what it makes: an
    // accessor is read once however many primitives share it.
    static std::shared_ptr<const ModelTemplate> FromGlb(std::span<const std::uint8_t> bytes,
                                                        std::string path);

    // Parents come before their children and siblings keep the file's order.
    const std::vector<Node>& Nodes() const { return nodes_; }
    const std::vector<std::shared_ptr<const Mesh>>& Meshes() const { return meshes_; }
    const std::vector<std::shared_ptr<Material>>& Materials() const { return materials_; }

    SceneObject& Instantiate(Scene& scene, SceneObject* parent = nullptr) const override;

private:
    std::vector<Node> nodes_;
    std::vector<std::shared_ptr<const Mesh>> meshes_;
    std::vector<std::shared_ptr<Material>> materials_;  // one per glTF material, then the default one
};

}  // namespace ts
