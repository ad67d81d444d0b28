/*
 * Checks curve evaluation, seeded random numbers and the shared singletons. Curves are compared
 * with values worked out by hand; random draws are checked by their limits and by comparing
 * generators of equal and different seeds. The singleton tests work on state that belongs to the
 * whole process and use ResetAll to clear it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Random.h"
#include "platform/core/Shared.h"

namespace ts {
namespace {

TEST(AnimationCurve, LinearIsTheStraightLineAndIsHeldOutsideItsKeys) {
    const auto line = AnimationCurve::Linear(0, 0, 1, 1);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-6);
    EXPECT_EQ(line.Evaluate(-3), 0.0f);
    EXPECT_EQ(line.Evaluate(7), 1.0f);
    EXPECT_EQ(line.Length(), 1.0f);
    const auto down = AnimationCurve::Linear(0, 2, 4, 0);
    // The line falls by 0.5 a second, so at 1 it is 2 - 0.5.
    EXPECT_NEAR(down.Evaluate(1), 1.5f, 1e-6);
    EXPECT_EQ(down.Length(), 4.0f);
}

TEST(AnimationCurve, HermiteUsesOutAndInTangents) {
    // Flat tangents: smoothstep between the keys.
    const AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6);  // 3s^2 - 2s^3
    // A steep out tangent at the first key overshoots early.
    const AnimationCurve overshoot({{0, 0, 0, 4}, {1, 1, 0, 0}});
    // The tangent adds 4 × s(1 - s)^2, which is 0.5625 at s = 0.25, to the 0.15625 above: about
    // 0.72.
    EXPECT_GT(overshoot.Evaluate(0.25f), 0.5f);
    // Keys given out of order are sorted.
    const AnimationCurve unsorted({{2, 5, 0, 0}, {0, 1, 0, 0}});
    EXPECT_EQ(unsorted.Evaluate(0), 1.0f);
    EXPECT_EQ(unsorted.Length(), 2.0f);
}

TEST(AnimationCurve, DegenerateCurvesGiveSafeValues) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve().Length(), 0.0f);
    const AnimationCurve one({{0.3f, 7, 0, 0}});
    EXPECT_EQ(one.Evaluate(0), 7.0f);
    EXPECT_EQ(one.Evaluate(1), 7.0f);
    // An infinite tangent marks a step, where the first key's value holds until the next key; put
    // through the cubic it would give no finite number.
    const AnimationCurve step({{0, 1, 0, INFINITY}, {1, 2, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.5f), 1.0f);
}

TEST(Random, IsSeededInclusiveAndRepeatable) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.Range(-90.0f, -30.0f);
        EXPECT_EQ(x, b.Range(-90.0f, -30.0f));
        EXPECT_GE(x, -90.0f);
        EXPECT_LE(x, -30.0f);
        // One differing draw is enough, as two seeds may agree on a single draw by chance.
        differs |= x != c.Range(-90.0f, -30.0f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5.0f, 5.0f), 5.0f);
    // Limits given the wrong way round still bound the result.
    const float swapped = a.Range(2.0f, 0.0f);
    EXPECT_GE(swapped, 0.0f);
    EXPECT_LE(swapped, 2.0f);
}

TEST(Random, ValueReachesBothEnds) {
    // 24-bit steps: the ends are possible values; check the mapping rather than waiting for them.
    Random r(7);
    float lo = 1, hi = 0;
    // About 20 of these draws should fall within 1e-4 of each end, and the fixed seed makes every
    // run the same.
    for (int i = 0; i < 200000; ++i) {
        const float v = r.Value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
    EXPECT_LE(hi, 1.0f);
}

struct Counter {
    int value = 0;
};

TEST(Singletons, CreateOnFirstUseAndResetBetweenTests) {
    Singletons::Get<Counter>().value = 5;
    EXPECT_EQ(Singletons::Get<Counter>().value, 5);
    Singletons::ResetAll();
    EXPECT_EQ(Singletons::Get<Counter>().value, 0);
}

TEST(Singletons, SceneSingletonsAreForgottenOnReset) {
    Counter c;
    SceneSingleton<Counter>::Set(&c);
    EXPECT_EQ(SceneSingleton<Counter>::Get(), &c);
    // The counter is a local of this test, so the reset may only forget its address, not delete
    // it.
    Singletons::ResetAll();
    EXPECT_EQ(SceneSingleton<Counter>::Get(), nullptr);
}

}  // namespace
}  // namespace ts
