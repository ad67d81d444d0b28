#pragma once
// The 3D camera the renderer draws the mesh pass with, and the maths that go with it. Pure maths: no
// GL, usable by game code and tests without a context.
//
// World: left-handed, x right, y up, z away from the viewer; an unturned camera looks along +z with
// +y up. Screen positions are pixels from the bottom-left corner of the drawable area, y up.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace ts {

struct PerspectiveSettings {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // camera to world; identity looks along +z
    float fieldOfViewDegrees = 60.0f;            // vertical
    float nearPlane = 0.3f;                      // world units, > 0
    float farPlane = 1000.0f;                    // world units, > nearPlane
    float aspect = 9.0f / 16.0f;                 // drawable width / height
};

// A ray in world space; `direction` has unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

struct RenderCamera {
    glm::mat4 view{1.0f};                          // world to camera space (x right, y up, z forward)
    glm::mat4 projection{1.0f};                    // camera space to GL clip space
    glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};  // the frame is cleared to this

    // A perspective camera at a pose.
    static RenderCamera Perspective(const PerspectiveSettings& settings, glm::vec4 background = {0, 0, 0, 1});
};

// World to camera space for a camera at `position` turned by `rotation`.
glm::mat4 ViewMatrix(glm::vec3 position, const glm::quat& rotation);

// Camera space (left-handed, looking along +z) to GL clip space; depth maps near..far to -1..1.
glm::mat4 PerspectiveMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);

// Where a world point lands: x, y in pixels from the bottom-left of a screen of `screenSize` pixels;
// z is the point's depth in front of the camera in world units (negative: behind the camera, where
// x and y mean nothing).
glm::vec3 WorldToScreen(const RenderCamera& camera, glm::vec3 world, glm::vec2 screenSize);

// The ray from the camera through a screen pixel (bottom-left origin), starting on the near plane.
// Touches use it to find what they hit.
Ray ScreenToRay(const RenderCamera& camera, glm::vec2 pixel, glm::vec2 screenSize);

}  // namespace ts
