// World bounding boxes: the mesh's own box carried by the object's whole transform chain, as the box
// around its eight moved corners.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"

namespace ts {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// A flat piece in the plane z = 0, off-centre in its own space: x in [0, 2], y in [-1, 1].
std::shared_ptr<const Mesh> Piece() {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{0, -1, 0}, {2, -1, 0}, {2, 1, 0}, {0, 1, 0}};
    mesh->uvs.assign(4, Vec2(0, 0));
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

TEST(Mesh, LocalBoundsSpanThePositionsAndAreZeroWhenEmpty) {
    const Bounds box = Piece()->LocalBounds();
    ExpectNear(box.min, {0, -1, 0});
    ExpectNear(box.max, {2, 1, 0});
    ExpectNear(box.Center(), {1, 0, 0});
    ExpectNear(box.Size(), {2, 2, 0});
    const Bounds empty = Mesh{}.LocalBounds();
    ExpectNear(empty.min, {0, 0, 0});
    ExpectNear(empty.max, {0, 0, 0});
}

TEST(MeshRenderer, WorldBoundsFollowPositionRotationAndScaleThroughParents) {
    Scene scene;
    SceneObject& body = scene.CreateObject("body");
    SceneObject& piece = scene.CreateObject("piece", &body);
    auto& renderer = piece.AddComponent<MeshRenderer>();
    renderer.mesh = Piece();
    body.GetTransform().SetPosition({10, 0, 0});
    piece.GetTransform().SetLocalPosition({3, 4, 5});
    piece.GetTransform().SetLocalScale({2, 1, 1});
    piece.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // Scaled: x in [0, 4], y in [-1, 1]; a quarter turn about z takes (x, y) to (-y, x):
    // x in [-1, 1], y in [0, 4]; then moved by (3, 4, 5) and the parent's (10, 0, 0).
    const Bounds box = renderer.WorldBounds();
    ExpectNear(box.min, {12, 4, 5});
    ExpectNear(box.max, {14, 8, 5});
    ExpectNear(box.Center(), {13, 6, 5});
}

TEST(MeshRenderer, TurnedBoxIsTheBoxAroundTheTurnedCorners) {
    Scene scene;
    SceneObject& piece = scene.CreateObject("piece");
    auto& renderer = piece.AddComponent<MeshRenderer>();
    renderer.mesh = Piece();
    piece.GetTransform().SetEulerAngles({0, 0, 45});
    // Corner (2, 1) goes to (0.7071, 2.1213), (2, -1) to (2.1213, 0.7071), (0, -1) to (0.7071, -0.7071).
    const Bounds box = renderer.WorldBounds();
    const float h = std::sqrt(0.5f);
    ExpectNear(box.min, {-h, -h, 0});
    ExpectNear(box.max, {3 * h, 3 * h, 0});
    // A turn about y tips the flat piece into depth.
    piece.GetTransform().SetEulerAngles({0, 90, 0});
    const Bounds tipped = renderer.WorldBounds();
    ExpectNear(tipped.min, {0, -1, -2});
    ExpectNear(tipped.max, {0, 1, 0});
}

TEST(MeshRenderer, WithoutAMeshTheBoxIsTheObjectsPosition) {
    Scene scene;
    SceneObject& piece = scene.CreateObject("piece");
    piece.GetTransform().SetPosition({1, 2, 3});
    auto& renderer = piece.AddComponent<MeshRenderer>();
    const Bounds box = renderer.WorldBounds();
    ExpectNear(box.min, {1, 2, 3});
    ExpectNear(box.max, {1, 2, 3});
    EXPECT_EQ(renderer.KindName(), "MeshRenderer");
}

}  // namespace
}  // namespace ts
