#include <gtest/gtest.h>

#include <cmath>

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

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// World writes undo the parents one level at a time: with every scale non-zero they agree with the
// inverse of the world matrix, also under turns with non-uniform scales (a sheared chain).
TEST(Transform, WorldPositionWritesRoundTripThroughTurnedNonUniformParents) {
    struct Case {
        Vec3 grandScale, grandTurn, parentScale, parentTurn, target;
    };
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {3, -4, 5}},
        {{2, 0.5f, 3}, {10, 20, 30}, {1, 4, 0.25f}, {-35, 5, 60}, {1, 2, 3}},
        {{-1, 2, 1}, {0, 90, 0}, {0.01f, 1, 100}, {45, 0, 0}, {-7, 0.5f, 12}},
    };
    for (const Case& c : cases) {
        Scene scene;
        SceneObject& grand = scene.CreateObject("grand");
        SceneObject& parent = scene.CreateObject("parent", &grand);
        SceneObject& child = scene.CreateObject("child", &parent);
        grand.GetTransform().SetLocalPosition({1, -2, 3});
        grand.GetTransform().SetLocalScale(c.grandScale);
        grand.GetTransform().SetLocalEulerAngles(c.grandTurn);
        parent.GetTransform().SetLocalPosition({0.5f, 4, -1});
        parent.GetTransform().SetLocalScale(c.parentScale);
        parent.GetTransform().SetLocalEulerAngles(c.parentTurn);
        child.GetTransform().SetPosition(c.target);
        ExpectNear(child.GetTransform().Position(), c.target, 1e-3f);
        const Vec3 viaMatrix =
            Vec3(glm::inverse(parent.GetTransform().LocalToWorld()) * Vec4(c.target, 1.0f));
        ExpectNear(child.GetTransform().LocalPosition(), viaMatrix, 1e-3f);
        ExpectNear(parent.GetTransform().InverseTransformPoint(c.target), viaMatrix, 1e-3f);
    }
}

// A flat UI element (scale z 0) squashes its z axis: a world write below it keeps the local z and
// stays finite, whether the squashing parent is the direct one or further up and turned.
TEST(Transform, WorldWritesUnderAZeroScaleKeepTheLocalValueOnTheSquashedAxis) {
    Scene scene;
    SceneObject& canvas = scene.CreateObject("canvas");
    SceneObject& tile = scene.CreateObject("tile", &canvas);
    SceneObject& icon = scene.CreateObject("icon", &tile);
    SceneObject& badge = scene.CreateObject("badge", &icon);
    canvas.GetTransform().SetLocalPosition({0, 0, 100});
    canvas.GetTransform().SetLocalEulerAngles({0, 0, 90});
    canvas.GetTransform().SetLocalScale({2, 2, 2});
    tile.GetTransform().SetLocalPosition({10, 20, 0});
    tile.GetTransform().SetLocalScale({1, 1, 0});
    icon.GetTransform().SetLocalPosition({1, 2, 7});
    badge.GetTransform().SetLocalPosition({0, 0, -3});

    // On the tile's plane: x and y follow, z keeps its local value.
    const Vec3 onPlane = tile.GetTransform().TransformPoint({5, -6, 0});
    icon.GetTransform().SetPosition(onPlane);
    ASSERT_TRUE(Finite(icon.GetTransform().LocalPosition()));
    ExpectNear(icon.GetTransform().LocalPosition(), {5, -6, 7});
    ExpectNear(icon.GetTransform().Position(), onPlane);

    // Off the plane: the nearest point in it.
    icon.GetTransform().SetPosition(onPlane + Vec3(0, 0, 9));
    ExpectNear(icon.GetTransform().LocalPosition(), {5, -6, 7});

    // Two levels below the squashing tile.
    const Vec3 target = tile.GetTransform().TransformPoint({-3, 4, 0});
    badge.GetTransform().SetPosition(target);
    ASSERT_TRUE(Finite(badge.GetTransform().LocalPosition()));
    ExpectNear(badge.GetTransform().Position(), target);
    ExpectNear(badge.GetTransform().LocalPosition(), {-8, 10, -3});

    const Vec3 back = icon.GetTransform().InverseTransformPoint(target);
    ASSERT_TRUE(Finite(back));
    ExpectNear(back, {-8, 10, 0});

    // Re-parenting with the world kept goes through the same write.
    SceneObject& loose = scene.CreateObject("loose");
    loose.GetTransform().SetLocalPosition(tile.GetTransform().TransformPoint({1, 1, 0}));
    loose.SetParent(&tile, true);
    ASSERT_TRUE(Finite(loose.GetTransform().LocalPosition()));
    ExpectNear(loose.GetTransform().Position(), tile.GetTransform().TransformPoint({1, 1, 0}));
}

}  // namespace
}  // namespace ts
