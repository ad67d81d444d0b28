#include "platform/core/Math.h"

#include <cmath>

namespace ts {

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quat AngleAxis(float degrees, Vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Quat FromEuler(Vec3 degrees) {
    const Quat qx = AngleAxis(degrees.x, {1, 0, 0});
    const Quat qy = AngleAxis(degrees.y, {0, 1, 0});
    const Quat qz = AngleAxis(degrees.z, {0, 0, 1});
    return glm::normalize(qy * qx * qz);
}

namespace {

float WrapRadians(double radians) {
    double degrees = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
    if (degrees < 0) degrees += 360.0;
    float result = static_cast<float>(degrees);
    // A tiny negative angle wraps to just below 360, which may round up to 360 in float.
    if (result >= 360.0f) result = 0.0f;
    return result;
}

}  // namespace

float WrapDegrees(float degrees) { return WrapRadians(static_cast<double>(degrees) * (3.14159265358979323846 / 180.0)); }

Vec3 ToEuler(const Quat& rotation) {
    // Work in double: near the gimbal edges the float quaternion leaves little precision.
    double w = rotation.w, x = rotation.x, y = rotation.y, z = rotation.z;
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (n == 0) return {0, 0, 0};
    w /= n, x /= n, y /= n, z /= n;
    // Rotation matrix M = Ry * Rx * Rz (column vectors), mRC = row R, column C.
    const double m00 = 1 - 2 * (y * y + z * z);
    const double m01 = 2 * (x * y - w * z);
    const double m02 = 2 * (x * z + w * y);
    const double m10 = 2 * (x * y + w * z);
    const double m11 = 1 - 2 * (x * x + z * z);
    const double m12 = 2 * (y * z - w * x);
    const double m22 = 1 - 2 * (x * x + y * y);
    // m12 = -sin(x); row 1 is (cos x sin z, cos x cos z, -sin x).
    const double sx = -m12;
    const double cx = std::sqrt(m10 * m10 + m11 * m11);
    double ex, ey, ez;
    if (cx > 1e-6) {
        ex = std::atan2(sx, cx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else if (sx > 0) {  // x = 90: only y - z is defined; read z as 0
        ex = std::atan2(1.0, 0.0);
        ey = std::atan2(m01, m00);
        ez = 0;
    } else {  // x = 270: only y + z is defined
        ex = -std::atan2(1.0, 0.0);
        ey = std::atan2(-m01, m00);
        ez = 0;
    }
    return {WrapRadians(ex), WrapRadians(ey), WrapRadians(ez)};
}

Quat Nlerp(const Quat& a, Quat b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    const Quat mixed{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    return glm::normalize(mixed);
}

}  // namespace ts
