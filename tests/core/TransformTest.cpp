#include <gtest/gtest.h>

#include "platform/core/Scene.h"

namespace ts {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldValuesComposeThroughParents) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent);
    parent.GetTransform().SetLocalPosition({1, 2, 3});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // y by 90 takes +x to -z (M = Ry: x' = z, z' = -x).
    ExpectNear(child.GetTransform().Position(), {1, 2, 1});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});
    ExpectNear(child.GetTransform().EulerAngles(), {0, 90, 0});

    child.GetTransform().SetPosition({0, 0, 0});
    ExpectNear(child.GetTransform().Position(), {0, 0, 0});
    child.GetTransform().SetEulerAngles({0, 0, 30});
    ExpectNear(child.GetTransform().EulerAngles(), {0, 0, 30});
}

TEST(Transform, ReparentKeepsWorldOrLocalAsAsked) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    SceneObject& x = scene.CreateObject("x");
    a.GetTransform().SetLocalPosition({5, 0, 0});
    a.GetTransform().SetLocalEulerAngles({0, 0, 90});
    x.GetTransform().SetLocalPosition({1, 1, 1});

    x.SetParent(&a, true);
    ExpectNear(x.GetTransform().Position(), {1, 1, 1});
    ExpectNear(x.GetTransform().EulerAngles(), {0, 0, 0});
    EXPECT_EQ(x.Parent(), &a);
    EXPECT_EQ(scene.RootCount(), 2u);

    const Vec3 local = x.GetTransform().LocalPosition();
    x.SetParent(&b, false);
    ExpectNear(x.GetTransform().LocalPosition(), local);
    ExpectNear(x.GetTransform().Position(), local);
    x.SetParent(nullptr, true);
    EXPECT_EQ(scene.RootCount(), 3u);
    EXPECT_EQ(&scene.Root(2), &x);
}

TEST(Transform, TurnsAboutFixedWorldAxesMultiplyFromTheLeft) {
    Scene scene;
    SceneObject& o = scene.CreateObject("o");
    Transform& t = o.GetTransform();
    t.RotateAroundWorldAxis({0, -1, 0}, 30);
    t.RotateAroundWorldAxis({1, 0, 0}, 20);
    const Quat expected = AngleAxis(20, {1, 0, 0}) * AngleAxis(30, {0, -1, 0});
    EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), expected)), 1.0, 1e-6);
    // A turn about world x of an object already turned about y is not a turn about its own x.
    const Quat ownAxis = AngleAxis(30, {0, -1, 0}) * AngleAxis(20, {1, 0, 0});
    EXPECT_LT(std::abs(glm::dot(t.Rotation(), ownAxis)), 0.9999);
}

TEST(Transform, ChildWorldRotationCanBeSetIndependentlyOfTheParent) {
    Scene scene;
    SceneObject& body = scene.CreateObject("body");
    SceneObject& holder = scene.CreateObject("holder", &body);
    body.GetTransform().SetEulerAngles({40, 70, 15});
    holder.GetTransform().SetEulerAngles({0, 0, 15});
    ExpectNear(holder.GetTransform().EulerAngles(), {0, 0, 15}, 1e-3f);
}

}  // namespace
}  // namespace ts
