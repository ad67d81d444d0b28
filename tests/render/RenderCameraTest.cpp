// RenderCamera maths: where world points land on screen for the left-handed world (x right, y up, camera
// looking along +z), and the way back from a pixel to a ray.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/RenderCamera.h"

namespace ts {
namespace {

constexpr glm::vec2 kScreen{540.0f, 960.0f};

RenderCamera PhoneCamera(glm::vec3 position = {0, 0, -10}, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    return RenderCamera::Perspective({.position = position,
                                .rotation = rotation,
                                .fieldOfViewDegrees = 60.0f,
                                .nearPlane = 0.3f,
                                .farPlane = 100.0f,
                                .aspect = kScreen.x / kScreen.y});
}

TEST(RenderCamera, PointOnTheViewAxisLandsAtTheScreenCentre) {
    const RenderCamera camera = PhoneCamera({1.0f, 2.0f, -10.0f});
    const glm::vec3 screen = WorldToScreen(camera, {1.0f, 2.0f, 5.0f}, kScreen);
    EXPECT_NEAR(screen.x, 270.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 480.0f, 1e-3f);
    EXPECT_NEAR(screen.z, 15.0f, 1e-4f);  // depth in front of the camera, world units
}

TEST(RenderCamera, WorldAxesKeepTheirDirectionsOnScreen) {
    const RenderCamera camera = PhoneCamera();
    const glm::vec3 centre = WorldToScreen(camera, {0, 0, 0}, kScreen);
    const glm::vec3 right = WorldToScreen(camera, {1, 0, 0}, kScreen);
    const glm::vec3 up = WorldToScreen(camera, {0, 1, 0}, kScreen);
    const glm::vec3 further = WorldToScreen(camera, {1, 1, 10}, kScreen);
    EXPECT_GT(right.x, centre.x + 10.0f);  // +x is on the right
    EXPECT_NEAR(right.y, centre.y, 1e-3f);
    EXPECT_GT(up.y, centre.y + 10.0f);  // +y is up (pixels count from the bottom)
    EXPECT_NEAR(up.x, centre.x, 1e-3f);
    // +z goes away from the viewer: the same offset further away looks smaller.
    EXPECT_LT(further.x - centre.x, right.x - centre.x);
    EXPECT_GT(further.z, right.z);
}

TEST(RenderCamera, FieldOfViewIsVerticalAndInDegrees) {
    // 90 degrees on a square screen: a point at 45 degrees off the axis lands on the screen's edge.
    const RenderCamera camera = RenderCamera::Perspective(
        {.fieldOfViewDegrees = 90.0f, .nearPlane = 0.1f, .farPlane = 10.0f, .aspect = 1.0f});
    struct Case {
        glm::vec3 world;
        glm::vec2 pixel;
    };
    const Case cases[] = {
        {{1.0f, 0.0f, 1.0f}, {100.0f, 50.0f}}, {{-1.0f, 0.0f, 1.0f}, {0.0f, 50.0f}},
        {{0.0f, 1.0f, 1.0f}, {50.0f, 100.0f}}, {{0.5f, -0.5f, 1.0f}, {75.0f, 25.0f}},
        {{1.0f, 1.0f, 4.0f}, {62.5f, 62.5f}},
    };
    for (const Case& c : cases) {
        const glm::vec3 screen = WorldToScreen(camera, c.world, {100.0f, 100.0f});
        EXPECT_NEAR(screen.x, c.pixel.x, 1e-3f) << c.world.x << " " << c.world.y << " " << c.world.z;
        EXPECT_NEAR(screen.y, c.pixel.y, 1e-3f) << c.world.x << " " << c.world.y << " " << c.world.z;
    }
    // Twice the height of field at the same distance on a 2:1 screen keeps x scaled by the aspect.
    const RenderCamera wide = RenderCamera::Perspective({.fieldOfViewDegrees = 90.0f, .aspect = 2.0f});
    EXPECT_NEAR(WorldToScreen(wide, {2.0f, 0.0f, 1.0f}, {200.0f, 100.0f}).x, 200.0f, 1e-3f);
}

TEST(RenderCamera, TurnedCameraLooksWhereItsRotationPoints) {
    // Turned 90 degrees about y, the camera looks along +x; its right is then -z (left-handed).
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const RenderCamera camera = PhoneCamera({0, 0, 0}, turn);
    const glm::vec3 ahead = WorldToScreen(camera, {10, 0, 0}, kScreen);
    EXPECT_NEAR(ahead.x, 270.0f, 1e-2f);
    EXPECT_NEAR(ahead.y, 480.0f, 1e-2f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(WorldToScreen(camera, {10, 0, -1}, kScreen).x, 300.0f);
    EXPECT_GT(WorldToScreen(camera, {10, 1, 0}, kScreen).y, 500.0f);
    EXPECT_LT(WorldToScreen(camera, {0, 0, 10}, kScreen).z, 1e-4f);  // beside it: not in front
    EXPECT_LT(WorldToScreen(camera, {-10, 0, 0}, kScreen).z, 0.0f);  // behind it
}

TEST(RenderCamera, ProjectionMapsNearAndFarPlanesToTheDepthRange) {
    const glm::mat4 p = PerspectiveMatrix(60.0f, 0.5f, 0.5f, 50.0f);
    const glm::vec4 nearClip = p * glm::vec4(0, 0, 0.5f, 1);
    const glm::vec4 farClip = p * glm::vec4(0, 0, 50.0f, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-5f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-4f);
    EXPECT_GT(nearClip.w, 0.0f);  // points in front have positive w
}

TEST(RenderCamera, RayThroughAPixelPassesThroughThePointSeenThere) {
    const glm::quat turn = glm::angleAxis(glm::radians(20.0f), glm::normalize(glm::vec3(1, 1, 0)));
    const RenderCamera camera = PhoneCamera({0.5f, -1.0f, -8.0f}, turn);
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, 2.0f, 3.0f}, {-2.0f, -1.0f, 1.0f}};
    for (const glm::vec3& p : points) {
        const glm::vec3 screen = WorldToScreen(camera, p, kScreen);
        const Ray ray = ScreenToRay(camera, {screen.x, screen.y}, kScreen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        const glm::vec3 toPoint = p - ray.origin;
        const float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_NEAR(glm::length(toPoint - along * ray.direction), 0.0f, 1e-3f);
    }
    // The centre pixel's ray is the camera's forward axis.
    const Ray centre = ScreenToRay(camera, kScreen * 0.5f, kScreen);
    const glm::vec3 forward = turn * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(centre.direction, forward), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace ts
