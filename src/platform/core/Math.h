#pragma once
// The world's maths: glm types under the game's names, and the game's Euler convention.
//
// Left-handed world: x to the right, y up, z away from the viewer. Angles are degrees at every
// interface. Euler angles (x, y, z) mean: turn z about the z axis, then x about the x axis, then y
// about the y axis, all about fixed axes, so q = qy * qx * qz. Read back, every angle lies in
// [0, 360) and x in [0, 90] or [270, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ts {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Four floats from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

Color Lerp(const Color& a, const Color& b, float t);

inline constexpr Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// A turn of `degrees` about `axis` (need not be unit length, must not be zero).
Quat AngleAxis(float degrees, Vec3 axis);

// Euler angles in degrees to a rotation, in the game's order (z, then x, then y, fixed axes).
Quat FromEuler(Vec3 degrees);

// The rotation's Euler angles in degrees, each in [0, 360), x in [0, 90] or [270, 360). At the
// gimbal edges (x = 90 or 270) the roll z reads back as 0 and y takes the whole turn.
Vec3 ToEuler(const Quat& q);

// Normalised linear interpolation of rotations (not spherical), taking the shorter way: at t = 0
// exactly `a`, at t = 1 exactly `b` (up to sign).
Quat Nlerp(const Quat& a, Quat b, float t);

// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

}  // namespace ts
