// The camera component's maths against hand-worked values: a 1080 × 1920 portrait screen, the
// default 60 degree vertical field of view (tan 30° = 0.57735), left-handed world looking along +z.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Camera.h"

namespace ts {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr float kFocal = 1.7320508f;  // 1 / tan(30°)
constexpr float kAspect = 1080.0f / 1920.0f;

void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-2f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

struct CameraFixture : ::testing::Test {
    Scene scene;
    SceneObject& object = scene.CreateObject("Main Camera");
    Camera& camera = object.AddComponent<Camera>();
};

using CameraProjection = CameraFixture;

TEST_F(CameraProjection, PointStraightAheadLandsAtTheScreenCentre) {
    ExpectNear(camera.WorldToScreenPoint({0, 0, 10}, kWidth, kHeight), {540, 960, 10});
    object.GetTransform().SetPosition({3, -2, -7});
    ExpectNear(camera.WorldToScreenPoint({3, -2, 1}, kWidth, kHeight), {540, 960, 8});
}

TEST_F(CameraProjection, RightIsRightAndUpIsUp) {
    // x: ndc = f / aspect × x / z = 0.30792 → (0.15396 + 0.5) × 1080.
    ExpectNear(camera.WorldToScreenPoint({1, 0, 10}, kWidth, kHeight),
               {540 + 0.5f * kFocal / kAspect * 0.1f * 1080, 960, 10});
    EXPECT_GT(camera.WorldToScreenPoint({1, 0, 10}, kWidth, kHeight).x, 706);
    // y: ndc = f × y / z = 0.17321 → (0.08660 + 0.5) × 1920 = 1126.28.
    ExpectNear(camera.WorldToScreenPoint({0, 1, 10}, kWidth, kHeight), {540, 1126.28f, 10});
    ExpectNear(camera.WorldToScreenPoint({0, -1, 10}, kWidth, kHeight), {540, 793.72f, 10});
    // The field of view is vertical: a point on its upper edge lands on the top row.
    ExpectNear(camera.WorldToScreenPoint({0, 10 * std::tan(glm::radians(30.0f)), 10}, kWidth, kHeight),
               {540, 1920, 10});
}

struct NarrowScreenCase {
    int width;
    int height;
    float minimumAspect;
};

TEST_F(CameraProjection, ANarrowScreenKeepsTheHorizontalViewOfTheNarrowestDesignedOne) {
    // A point on the side edge of a 9:16 view, at 10 units: 10 × tan 30° × 9/16 to the right.
    const float edge = 10 * std::tan(glm::radians(30.0f)) * kAspect;
    const NarrowScreenCase cases[] = {
        {1080, 2340, kAspect},
        {1080, 2400, kAspect},
        {300, 900, kAspect},
        {100, 1000, kAspect},
    };
    for (const auto& c : cases) {
        camera.minimumAspect = c.minimumAspect;
        const Vec3 side = camera.WorldToScreenPoint({edge, 0, 10}, c.width, c.height);
        EXPECT_NEAR(side.x, static_cast<float>(c.width), 0.05f) << c.width << "x" << c.height;
        // Square pixels: one world unit spans as many pixels up as across.
        const Vec3 up = camera.WorldToScreenPoint({0, 1, 10}, c.width, c.height);
        const Vec3 right = camera.WorldToScreenPoint({1, 0, 10}, c.width, c.height);
        EXPECT_NEAR(up.y - c.height / 2.0f, right.x - c.width / 2.0f, 0.01f) << c.width << "x" << c.height;
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        EXPECT_GT(camera.VerticalFieldOfView(aspect), 60) << "wider up and down";
    }
}

TEST_F(CameraProjection, ScreensAtLeastTheNarrowestDesignedOneKeepTheVerticalView) {
    camera.minimumAspect = kAspect;
    for (const float aspect : {kAspect, 0.75f, 1.0f, 16.0f / 9.0f})
        EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(aspect), 60) << aspect;
    ExpectNear(camera.WorldToScreenPoint({0, 10 * std::tan(glm::radians(30.0f)), 10}, 1920, 1080),
               {960, 1080, 10});
    // Without a narrowest screen (the default), and for a screen of no width, the view stays vertical.
    EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(0), 60);
    camera.minimumAspect = 0;
    EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(0.3f), 60);
    // However narrow, the view stays short of a half turn.
    camera.minimumAspect = kAspect;
    EXPECT_LT(camera.VerticalFieldOfView(1e-6f), 180);
}

TEST_F(CameraProjection, ScreensWiderThanTallTakeTheLandscapeViewWhenOneIsSet) {
    // The shipped camera: 9:16 upright, a 16:9 rectangle of 36 degrees up and down on its side.
    camera.minimumAspect = kAspect;
    camera.landscapeFieldOfView = 36;
    camera.landscapeMinimumAspect = 16.0f / 9.0f;
    const struct {
        float aspect;
        float view;  // degrees, vertical
    } cases[] = {
        {kAspect, 60},         // upright: as before
        {1.0f, 60},            // square counts as upright
        {2532.0f / 1170, 36},  // a phone on its side, wider than 16:9: the vertical angle
        {16.0f / 9.0f, 36},
        // 4:3, narrower than 16:9: the horizontal angle of the 16:9 rectangle
        {4.0f / 3.0f,
         glm::degrees(2 * std::atan(std::tan(glm::radians(18.0f)) * (16.0f / 9.0f) / (4.0f / 3.0f)))},
    };
    for (const auto& c : cases) EXPECT_NEAR(camera.VerticalFieldOfView(c.aspect), c.view, 0.01f) << c.aspect;
    // Just wider than square the landscape rule gives nearly the upright view: no jump as a window
    // is dragged through square.
    EXPECT_NEAR(camera.VerticalFieldOfView(1.001f), 60, 0.2f);
    // Unset, one rule for every screen.
    camera.landscapeFieldOfView = 0;
    EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(2532.0f / 1170), 60);
}

TEST_F(CameraProjection, PointsBehindTheCameraHaveNegativeDepth) {
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, -5}, kWidth, kHeight).z, -5, 1e-4);
    EXPECT_NEAR(camera.WorldToScreenPoint({2, 3, -0.5f}, kWidth, kHeight).z, -0.5f, 1e-4);
    // In the camera's own plane there is no projection: the centre, not infinities.
    const Vec3 flat = camera.WorldToScreenPoint({1, 0, 0}, kWidth, kHeight);
    EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y));
}

TEST_F(CameraProjection, TurnedCameraLooksAlongItsOwnForwardAndIgnoresScale) {
    // A quarter turn about y takes +z to +x; the camera's right, +x, becomes -z.
    object.GetTransform().SetPosition({0, 0, -10});
    object.GetTransform().SetEulerAngles({0, 90, 0});
    object.GetTransform().SetLocalScale({3, 3, 3});
    ExpectNear(camera.WorldToScreenPoint({5, 0, -10}, kWidth, kHeight), {540, 960, 5});
    EXPECT_GT(camera.WorldToScreenPoint({5, 0, -11}, kWidth, kHeight).x, 540);
    EXPECT_GT(camera.WorldToScreenPoint({5, 1, -10}, kWidth, kHeight).y, 960);
}

TEST_F(CameraProjection, ProjectionMapsNearAndFarToTheClipDepthRange) {
    camera.nearClip = 0.5f;
    camera.farClip = 50;
    const Mat4 p = camera.ProjectionMatrix(kAspect);
    const Vec4 nearPoint = p * Vec4(0, 0, 0.5f, 1);
    const Vec4 farPoint = p * Vec4(0, 0, 50, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1, 1e-5);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1, 1e-5);
    const Vec4 eye = camera.ViewMatrix() * Vec4(0, 0, 4, 1);
    EXPECT_NEAR(eye.z, 4, 1e-6);
}

TEST(CameraMain, IsTheFirstEnabledCameraOnAnActiveObjectInSceneOrder) {
    Scene scene;
    EXPECT_EQ(Camera::Main(scene), nullptr);
    SceneObject& hidden = scene.CreateObject("hidden");
    hidden.AddComponent<Camera>();
    hidden.SetActive(false);
    SceneObject& holder = scene.CreateObject("holder");
    Camera& off = scene.CreateObject("off", &holder).AddComponent<Camera>();
    off.SetEnabled(false);
    Camera& nested = scene.CreateObject("nested", &holder).AddComponent<Camera>();
    Camera& later = scene.CreateObject("later").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(scene), &nested);
    holder.SetActive(false);
    EXPECT_EQ(Camera::Main(scene), &later);
    off.SetEnabled(true);
    holder.SetActive(true);
    EXPECT_EQ(Camera::Main(scene), &off);
}

struct NameRecorder : Fields {
    std::vector<std::string> names;
    void Field(std::string_view name, float&) override { names.emplace_back(name); }
    void Field(std::string_view name, Color&) override { names.emplace_back(name); }
};

TEST(CameraSettings, DescribesItsSevenDesignerSettings) {
    Scene scene;
    Camera& camera = scene.CreateObject("c").AddComponent<Camera>();
    NameRecorder recorder;
    camera.Describe(recorder);
    EXPECT_EQ(recorder.names,
              (std::vector<std::string>{"fieldOfView", "minimumAspect", "landscapeFieldOfView",
                                        "landscapeMinimumAspect", "nearClip", "farClip", "backgroundColor"}));
    EXPECT_EQ(camera.KindName(), "Camera");
}

}  // namespace
}  // namespace ts
