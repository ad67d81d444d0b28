// Models by path: the .glb's root node becomes the body's root object and every child node one
// piece with its placement and a renderer whose mesh and material the template shares.
#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include "platform/assets/ModelTemplate.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"

namespace ts {
namespace {

using testing::BuildModel;
using testing::EncodeGlb;
using testing::TestModelOptions;
using testing::TestNode;
using testing::TwoPieceBody;
using testing::WriteFile;

// Compares each axis on its own, so a failure shows which component is off and the test still goes
// on. The default tolerance suits positions and scales; angle checks pass 1e-3, since degrees
// recovered from a rotation carry more rounding.
void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// GoogleTest builds a new fixture for each test, so caches, load counters and scene objects never
// carry over. The folder is declared first because the constructor needs its path, and it is
// destroyed last, after the scene and the resources.
struct ModelFixture : ::testing::Test {
    testing::ScratchFolder folder;
    Resources resources;
    Scene scene;

    ModelFixture() { resources.SetRoot(folder.Path()); }
    // The path is relative to the resources' root and must carry the .glb extension, which the
    // loads in these tests mostly leave off.
    void Write(const std::string& path, const TestNode& root, const TestModelOptions& options = {}) {
        WriteFile(folder.Path() / path, EncodeGlb(BuildModel(root, options)));
    }
};

using ModelLoad = ModelFixture;

TEST_F(ModelLoad, RootAndPiecesKeepTheFilesNamesOrderAndPlacement) {
    Write("Objects/12.glb", TwoPieceBody());
    const auto model = resources.LoadTemplate("Objects/12");
    ASSERT_NE(model, nullptr);
    // The template is named after the requested path, while the instantiated root takes the name
    // of the file's root node.
    EXPECT_EQ(model->name, "Objects/12");

    SceneObject& body = model->Instantiate(scene);
    EXPECT_EQ(body.Name(), "Body");
    EXPECT_EQ(body.Parent(), nullptr);
    ExpectNear(body.GetTransform().LocalPosition(), {0, 0, 1});
    EXPECT_EQ(body.GetComponent<MeshRenderer>(), nullptr);  // the root has no mesh of its own
    // An assertion rather than an expectation, because the lines below index both children.
    ASSERT_EQ(body.ChildCount(), 2u);

    SceneObject& first = body.Child(0);
    SceneObject& second = body.Child(1);
    EXPECT_EQ(first.Name(), "Piece_0");
    EXPECT_EQ(second.Name(), "Piece_1");
    ExpectNear(first.GetTransform().LocalPosition(), {-1, 0.5f, 0});
    ExpectNear(first.GetTransform().LocalScale(), {1, 1, 1});
    ExpectNear(second.GetTransform().LocalPosition(), {1.5f, -0.5f, 0});
    // The turn is read back as Euler degrees, hence the looser tolerance.
    ExpectNear(second.GetTransform().LocalEulerAngles(), {0, 0, 90}, 1e-3f);
    ExpectNear(second.GetTransform().LocalScale(), {2, 2, 2});

    // Bounds: the unit square of each piece carried into the world through the body at z = 1.
    auto* r0 = first.GetComponent<MeshRenderer>();
    auto* r1 = second.GetComponent<MeshRenderer>();
    ASSERT_NE(r0, nullptr);
    ASSERT_NE(r1, nullptr);
    ExpectNear(r0->WorldBounds().Center(), {-1, 0.5f, 1});
    ExpectNear(r0->WorldBounds().Size(), {1, 1, 0});
    // The body at (0, 0, 1) plus the piece at (1.5, -0.5, 0) gives the centre. Scale 2 makes the
    // unit square 2 × 2, and a quarter turn leaves a square's box unchanged.
    ExpectNear(r1->WorldBounds().Center(), {1.5f, -0.5f, 1});
    ExpectNear(r1->WorldBounds().Size(), {2, 2, 0});
    // Texture coordinates come along with the positions, glTF's v downward.
    ASSERT_EQ(r0->mesh->uvs.size(), 4u);
    EXPECT_EQ(r0->mesh->uvs[0], Vec2(0, 1));
    // Four vertices make two triangles that share the edge from 0 to 2.
    EXPECT_EQ(r0->mesh->indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(ModelLoad, InstancesShareMeshesAndMaterialsButNotObjects) {
    Write("Objects/1.glb", TwoPieceBody());
    const auto model = resources.LoadTemplate("Objects/1");
    ASSERT_NE(model, nullptr);
    SceneObject& a = model->Instantiate(scene);
    SceneObject& b = model->Instantiate(scene);
    ASSERT_NE(&a, &b);
    // Without a parent argument each instance becomes a root of the scene.
    EXPECT_EQ(scene.RootCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        auto* ra = a.Child(i).GetComponent<MeshRenderer>();
        auto* rb = b.Child(i).GetComponent<MeshRenderer>();
        EXPECT_NE(ra, rb);
        EXPECT_EQ(ra->mesh, rb->mesh) << "piece " << i;
        EXPECT_EQ(ra->material, rb->material);
        // Two null materials would also compare equal, so the sharing check above means something
        // only with this one.
        ASSERT_NE(ra->material, nullptr);
    }
    // Sharing is per piece: the two pieces of one body still have different meshes.
    EXPECT_NE(a.Child(0).GetComponent<MeshRenderer>()->mesh, a.Child(1).GetComponent<MeshRenderer>()->mesh);
    // Moving one instance leaves the other where it was.
    a.Child(0).GetTransform().SetLocalPosition({9, 9, 9});
    ExpectNear(b.Child(0).GetTransform().LocalPosition(), {-1, 0.5f, 0});
}

// The cache must not own its templates. While a caller holds one, every spelling of the path
// returns it; once the last holder lets go, the next load reads the file again.
TEST_F(ModelLoad, SamePathGivesTheSameTemplateWhileItIsHeld) {
    Write("Objects/3.glb", TwoPieceBody());
    auto first = resources.LoadTemplate("Objects/3");
    EXPECT_EQ(resources.LoadTemplate("Objects/3"), first);
    // A path with its extension must reach the same cache entry as the path without it.
    EXPECT_EQ(resources.LoadTemplate("Objects/3.glb"), first);
    EXPECT_EQ(resources.Stats().templateLoads, 1);
    // This is the last reference, as the temporaries in the checks above are already gone. If the
    // cache kept one of its own, the load count would stay at 1.
    first.reset();
    EXPECT_NE(resources.LoadTemplate("Objects/3"), nullptr);
    EXPECT_EQ(resources.Stats().templateLoads, 2);  // nobody held it: read again
}

TEST_F(ModelLoad, InstantiatesUnderAParentAndKeepsDeeperNodes) {
    TestNode root = TwoPieceBody();
    root.children[0].children.push_back({.name = "Detail", .translation = {0, 0, -0.25f}, .half = 0.1f});
    // A node with half = 0 gets no mesh, so it must arrive as an object without a renderer.
    root.children[0].children.push_back({.name = "Marker", .half = 0});
    Write("Objects/4.glb", root);
    const auto model = resources.LoadTemplate("Objects/4");
    ASSERT_NE(model, nullptr);
    SceneObject& holder = scene.CreateObject("Holder");
    holder.GetTransform().SetPosition({0, 10, 0});
    SceneObject& body = model->Instantiate(scene, &holder);
    EXPECT_EQ(body.Parent(), &holder);
    ASSERT_EQ(body.ChildCount(), 2u);
    // The added nodes belong to Piece_0, so the body's own child list must keep its order and
    // length.
    EXPECT_EQ(body.Child(1).Name(), "Piece_1");
    SceneObject& piece = body.Child(0);
    ASSERT_EQ(piece.ChildCount(), 2u);
    EXPECT_EQ(piece.Child(0).Name(), "Detail");
    EXPECT_EQ(piece.Child(1).Name(), "Marker");
    EXPECT_EQ(piece.Child(1).GetComponent<MeshRenderer>(), nullptr);
    // Offsets add up along the chain: holder (0, 10, 0), body (0, 0, 1), Piece_0 (-1, 0.5, 0) and
    // Detail (0, 0, -0.25) give (-1, 10.5, 0.75).
    ExpectNear(piece.Child(0).GetComponent<MeshRenderer>()->WorldBounds().Center(), {-1, 10.5f, 0.75f});
}

TEST_F(ModelLoad, EveryIndexWidthReadsTheSameTriangles) {
    for (const int type : {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT}) {
        // Each index type gets its own file, so no round can be answered by an earlier round's
        // cache entry.
        const std::string path = "Objects/w" + std::to_string(type);
        Write(path + ".glb", TwoPieceBody(), {.indexType = type});
        // Meshes() belongs to ModelTemplate, not to the base that LoadTemplate returns. The cast
        // gives null both for a failed load and for another kind of template, so one assertion
        // covers both.
        const auto model = std::dynamic_pointer_cast<const ModelTemplate>(resources.LoadTemplate(path));
        ASSERT_NE(model, nullptr) << "index type " << type;
        ASSERT_EQ(model->Meshes().size(), 2u);
        EXPECT_EQ(model->Meshes()[1]->indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3})) << type;
    }
}

TEST_F(ModelLoad, GltfMaterialsBecomeSharedMaterialsAndPiecesWithoutOneShareADefault) {
    Write("Objects/5.glb", TwoPieceBody(), {.withMaterial = true});
    Write("Objects/6.glb", TwoPieceBody());
    // The template is released at the end of this statement, so the materials read below must be
    // kept alive by the scene's objects.
    SceneObject& coloured = resources.LoadTemplate("Objects/5")->Instantiate(scene);
    const auto& material = coloured.Child(0).GetComponent<MeshRenderer>()->material;
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name, "Shards");
    EXPECT_EQ(material->color, (Color{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(coloured.Child(1).GetComponent<MeshRenderer>()->material, material);

    SceneObject& plain = resources.LoadTemplate("Objects/6")->Instantiate(scene);
    const auto& fallback = plain.Child(0).GetComponent<MeshRenderer>()->material;
    ASSERT_NE(fallback, nullptr);
    // A piece without a glTF material is drawn in opaque white.
    EXPECT_EQ(fallback->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(plain.Child(1).GetComponent<MeshRenderer>()->material, fallback);
}

TEST_F(ModelLoad, NodeMatricesAreTakenApartIntoPlacement) {
    tinygltf::Model gltf = BuildModel(TwoPieceBody());
    // Piece_0 by matrix: scale 3, a quarter turn about z, moved to (4, 5, 6); column-major.
    tinygltf::Node& node = gltf.nodes[1];
    // glTF lets a node have either a matrix or separate placement properties, so the translation
    // must go before the matrix is set.
    node.translation.clear();
    // Read four numbers at a time: x goes to (0, 3, 0) and y to (-3, 0, 0), a turn of +90 degrees
    // about z. Each of the first three columns has length 3, the scale, and the last holds the
    // translation.
    node.matrix = {0, 3, 0, 0, -3, 0, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1};
    WriteFile(folder.Path() / "Objects/7.glb", EncodeGlb(gltf));
    const auto model = resources.LoadTemplate("Objects/7");
    ASSERT_NE(model, nullptr);
    const Transform& t = model->Instantiate(scene).Child(0).GetTransform();
    ExpectNear(t.LocalPosition(), {4, 5, 6});
    ExpectNear(t.LocalScale(), {3, 3, 3});
    ExpectNear(t.LocalEulerAngles(), {0, 0, 90}, 1e-3f);
}

// A template kind of the scene layer: remembers what it was asked for.
struct NamedTemplate : ObjectTemplate {
    // The override has no default for the parent. The call below can leave it out because it goes
    // through ObjectTemplate, whose declaration supplies the default.
    SceneObject& Instantiate(Scene& scene, SceneObject* parent) const override {
        return scene.CreateObject(name, parent);
    }
};

TEST_F(ModelLoad, OtherKindsAreTriedAfterGlbThroughTheirLoaders) {
    int calls = 0;
    // The loader gets the resolved file with the extension added, and the path as it was
    // requested. It captures the local counter by reference, so it must not run after this test
    // body, although the fixture's resources live longer.
    resources.RegisterTemplateLoader(".json", [&](const std::filesystem::path& file, std::string_view path) {
        ++calls;
        EXPECT_EQ(file, folder.Path() / "UI/Tile.json");
        auto t = std::make_shared<NamedTemplate>();
        t->name = std::string(path);
        return std::shared_ptr<const ObjectTemplate>(t);
    });
    WriteFile(folder.Path() / "UI/Tile.json", std::string("{}"));
    const auto tile = resources.LoadTemplate("UI/Tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->Instantiate(scene).Name(), "UI/Tile");
    EXPECT_EQ(resources.LoadTemplate("UI/Tile"), tile);
    // The second load came from the cache, as the tile is still held.
    EXPECT_EQ(calls, 1);

    // With both files there, the model wins; a malformed model does not fall back.
    Write("UI/Both.glb", TwoPieceBody());
    WriteFile(folder.Path() / "UI/Both.json", std::string("{}"));
    EXPECT_NE(std::dynamic_pointer_cast<const ModelTemplate>(resources.LoadTemplate("UI/Both")), nullptr);
    WriteFile(folder.Path() / "UI/Broken.glb", std::string("not a model"));
    WriteFile(folder.Path() / "UI/Broken.json", std::string("{}"));
    EXPECT_EQ(resources.LoadTemplate("UI/Broken"), nullptr);
    // Still one call: neither the valid nor the malformed model reached the .json loader.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(resources.LoadTemplate("UI/Nothing"), nullptr);
}

// The shipped puzzles, when the content is there: every direct child of the root is a piece with a
// renderer, a mesh and indices inside it, so the body can scatter them.
TEST(ShippedModels, EveryPieceHasARendererWithAUsableMesh) {
    Resources resources;
    resources.SetRoot(TURNSHARD_ASSETS_DIR);
    int checked = 0;
    for (int n = 0; n < 60; ++n) {
        const std::string path = "Objects/" + std::to_string(n);
        // Gaps in the numbering are passed over, but a file that exists and does not load fails at
        // the assertion below.
        if (!std::filesystem::exists(*resources.Resolve(path, ".glb"))) continue;
        const auto model = resources.LoadTemplate(path);
        ASSERT_NE(model, nullptr) << path;
        // A scene per model, so one body's objects are gone before the next is loaded.
        Scene scene;
        SceneObject& body = model->Instantiate(scene);
        ASSERT_GT(body.ChildCount(), 0u) << path;
        for (std::size_t i = 0; i < body.ChildCount(); ++i) {
            const auto* renderer = body.Child(i).GetComponent<MeshRenderer>();
            ASSERT_NE(renderer, nullptr) << path << " piece " << i;
            ASSERT_FALSE(renderer->mesh->indices.empty()) << path << " piece " << i;
        }
        ++checked;
    }
    // With no models found nothing was checked, so the test reports itself as skipped instead of
    // passed.
    if (checked == 0) GTEST_SKIP() << "no models in assets/Objects yet";
}

}  // namespace
}  // namespace ts
