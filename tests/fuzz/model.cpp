// Models: the bytes of a binary glTF (assets/Objects/N.glb) through the model loader; a model that
// loads must keep its own promises (parents first, indices in range) and is instantiated into the
// game's scene, which then runs a frame.
#include "GameWorld.h"
#include "platform/assets/ModelTemplate.h"
#include "platform/graphics/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ts;
    const auto model = ModelTemplate::FromGlb(fuzz::Bytes(data, size), "Objects/fuzz");
    if (!model) return 0;
    const auto& nodes = model->Nodes();
    fuzz::Expect(!nodes.empty() && nodes[0].parent == -1, "a model has its root first");
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& node = nodes[i];
        fuzz::Expect(i == 0 || (node.parent >= 0 && static_cast<std::size_t>(node.parent) < i),
                     "every node but the root comes after its parent");
        fuzz::Expect(node.mesh < static_cast<int>(model->Meshes().size()), "a node's mesh is in range");
        fuzz::Expect(node.mesh < 0 ||
                         (node.material >= 0 && node.material < static_cast<int>(model->Materials().size())),
                     "a node with a mesh has a material in range");
    }
    for (const auto& mesh : model->Meshes()) {
        fuzz::Expect(mesh != nullptr, "every mesh exists");
        fuzz::Expect(mesh->uvs.size() == mesh->positions.size(), "a mesh has one uv per position");
        fuzz::Expect(mesh->indices.size() % 3 == 0, "a mesh's indices are whole triangles");
        for (const std::uint32_t index : mesh->indices)
            fuzz::Expect(index < mesh->positions.size(), "a mesh's indices name its vertices");
    }
    fuzz::GameWorld world;
    model->Instantiate(*world.scene);
    world.scene->RunFrame(fuzz::kFrameStep);
    return 0;
}
