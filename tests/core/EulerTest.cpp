// The game's Euler convention checked against rotation matrices built by hand, independently of
// the quaternion code: M = Ry * Rx * Rz, angles read back in [0, 360) with x in [0, 90] or [270, 360).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/core/Math.h"

namespace ts {
namespace {

using M3 = std::array<std::array<double, 3>, 3>;
constexpr double kPi = 3.14159265358979323846;

// Plain row-by-column product. The braces on r zero it first, which the += in the inner loop
// depends on.
M3 Mul(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

// With column vectors the product applies z first, then x, then y. Swapping factors here would
// describe another convention, so the order must stay Ry * (Rx * Rz). Inputs are degrees and the
// arithmetic is in double.
M3 ByHand(double xDeg, double yDeg, double zDeg) {
    const double x = xDeg * kPi / 180, y = yDeg * kPi / 180, z = zDeg * kPi / 180;
    const M3 rx{{{1, 0, 0}, {0, std::cos(x), -std::sin(x)}, {0, std::sin(x), std::cos(x)}}};
    const M3 ry{{{std::cos(y), 0, std::sin(y)}, {0, 1, 0}, {-std::sin(y), 0, std::cos(y)}}};
    const M3 rz{{{std::cos(z), -std::sin(z), 0}, {std::sin(z), std::cos(z), 0}, {0, 0, 1}}};
    return Mul(ry, Mul(rx, rz));
}

M3 FromQuat(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    M3 r{};
    // Swapping the indices turns glm's column-major storage into the row-major layout of ByHand;
    // without it the comparison would be against the transpose, which is the inverse rotation.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = m[j][i];
    return r;
}

// Largest difference between matching elements. Comparing matrices rather than angles or
// quaternions lets different angle triples, or q and -q, count as equal when they describe one
// rotation.
double MaxDiff(const M3& a, const M3& b) {
    double d = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) d = std::max(d, std::abs(a[i][j] - b[i][j]));
    return d;
}

void ExpectInRange(Vec3 e) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
    }
    EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
}

TEST(Euler, FromEulerMatchesMatricesBuiltByHand) {
    for (float x = -180; x <= 360; x += 30)
        for (float y = -180; y <= 360; y += 45)
            for (float z = -90; z <= 360; z += 40)
                EXPECT_LT(MaxDiff(FromQuat(FromEuler({x, y, z})), ByHand(x, y, z)), 1e-5) << x << " " << y << " " << z;
}

TEST(Euler, ReadBackGivesTheSameRotationInTheGameRangesOverTheWholeSphere) {
    // Steps chosen to hit the gimbal edges x = 90 and x = 270 exactly as well as points near them.
    for (float x = 0; x < 360; x += 7.5f) {
        for (float y = 0; y < 360; y += 15) {
            for (float z = 0; z < 360; z += 20) {
                const Quat q = FromEuler({x, y, z});
                const Vec3 e = ToEuler(q);
                ExpectInRange(e);
                // Compares rotations, not angles: an input of x = 100 comes back as 80 with y and
                // z half a turn away, which is still correct.
                EXPECT_LT(MaxDiff(ByHand(e.x, e.y, e.z), ByHand(x, y, z)), 2e-4) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(Euler, ReadBackRecoversTheAnglesAwayFromTheEdges) {
    struct Case {
        Vec3 in, out;
    };
    // An x between 90 and 270 cannot be read back as it stands, so the equivalent triple (180 - x,
    // y + 180, z + 180) is expected: (100, 0, 0) gives (80, 180, 180).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},   {{-10, 0, 0}, {350, 0, 0}},
        {{0, -1, 40}, {0, 359, 40}},  {{0, 181, 0}, {0, 181, 0}},     {{89, 0, 0}, {89, 0, 0}},
        {{271, 5, 5}, {271, 5, 5}},   {{0, 0, -30}, {0, 0, 330}},     {{0, 360, 0}, {0, 0, 0}},
        {{180, 0, 0}, {0, 180, 180}}, {{100, 0, 0}, {80, 180, 180}},
    };
    for (const auto& c : cases) {
        const Vec3 e = ToEuler(FromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            float d = std::abs(e[i] - c.out[i]);
            // Distance around the circle: a reading of 359.9999 against 0 differs by 0.0001, not
            // by nearly a full turn.
            d = std::min(d, 360.0f - d);
            EXPECT_LT(d, 1e-3f) << "axis " << i << " of " << c.in.x << "," << c.in.y << "," << c.in.z << " read " << e[i];
        }
    }
}

TEST(Euler, GimbalEdgesReadRollAsZero) {
    for (float x : {90.0f, 270.0f}) {
        // At these edges y and z turn about the same axis, so only their combination can be
        // recovered, and it all goes into y. For x = 90 that is 30 - 50 = -20, read as 340; for x
        // = 270 it is 30 + 50 = 80.
        const Vec3 e = ToEuler(FromEuler({x, 30, 50}));
        EXPECT_NEAR(e.x, x, 1e-3);
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_LT(MaxDiff(ByHand(e.x, e.y, e.z), ByHand(x, 30, 50)), 2e-4);
    }
}

TEST(Euler, TinyNegativeAnglesWrapBelow360) {
    const Vec3 e = ToEuler(FromEuler({0, -1e-6f, 0}));
    EXPECT_LT(e.y, 360.0f);
    // In float, 360 - 1e-9 rounds to 360 itself, which lies outside the half-open range, so the
    // wrap has to give 0.
    EXPECT_EQ(WrapDegrees(-1e-9f), 0.0f);
    EXPECT_EQ(WrapDegrees(720.0f), 0.0f);
    EXPECT_FLOAT_EQ(WrapDegrees(-90.0f), 270.0f);
}

TEST(Nlerp, EndsExactlyAtTheTargetAndTakesTheShortWay) {
    const Quat a = FromEuler({30, 200, 10});
    const Quat b = FromEuler({0, 45, 0});
    const Quat end = Nlerp(a, b, 1.0f);
    // The absolute value accepts end == -b as well, since both signs are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(end, b)), 1.0, 1e-6);
    EXPECT_NEAR(std::abs(glm::dot(Nlerp(a, b, 0.0f), a)), 1.0, 1e-6);
    // Against -b the result is the same rotation.
    const Quat mid1 = Nlerp(a, b, 0.5f), mid2 = Nlerp(a, -b, 0.5f);
    EXPECT_NEAR(std::abs(glm::dot(mid1, mid2)), 1.0, 1e-6);
    // Normalised lerp is not slerp: at t = 0.5 of a wide turn they differ unless symmetric; just check unit length.
    EXPECT_NEAR(glm::length(mid1), 1.0, 1e-6);
}

}  // namespace
}  // namespace ts
