// Particle bursts: what a burst throws when it is enabled, how its particles move and die, and that a
// seed gives the same burst every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/graphics/ParticleBurst.h"

namespace ts {
namespace {

// Runs particle bursts inside a scene and reads their particles back after chosen frames.
// BurstScene holds a burst whose object starts switched off; a test writes the burst's settings,
// switches the object on and runs a frame, and that frame makes the throw. A frame of zero length
// throws without ageing anything, so the particles can be seen just as they left. Later frames of
// known length give ages, positions and counts that can be worked out by hand. The random draws
// follow the seed given to the scene, which lets a run be repeated exactly.
constexpr float kStep = 1.0f / 60;

// A burst on a moved, turned child object, switched off until the test switches it on.
struct BurstScene {
    // Declared first because members are initialised in declaration order and the references below
    // are taken from it.
    Scene scene;
    SceneObject& holder = scene.CreateObject("holder");
    SceneObject& object = scene.CreateObject("burst", &holder);
    ParticleBurst& burst = object.AddComponent<ParticleBurst>();

    explicit BurstScene(std::uint64_t seed = 1) : scene(seed) {
        // Unturned, the burst stands at (1, 2, 3) + (0, 1, 0) = (1, 3, 3) in the world, so a throw
        // from its local position or from the origin would show.
        holder.GetTransform().SetPosition({1, 2, 3});
        object.GetTransform().SetLocalPosition({0, 1, 0});
        // Off before any frame has run: a burst on an active object throws at the next frame,
        // which could come before the test has made its settings.
        object.SetActive(false);
    }
    void Frames(int n, float step = kStep) {
        for (int i = 0; i < n; ++i) scene.RunFrame(step);
    }
};

TEST(ParticleBurst, ThrowsCountParticlesFromItsWorldPositionWithinItsRangesOnEnable) {
    struct Case {
        int count;
        // The largest angle, in degrees, between a particle's direction and the burst's up: 0 is a
        // single line, 180 the whole sphere.
        float spread;
        Vec3 turn;  // the holder's Euler angles: the burst's up follows them
    };
    for (const Case c : {Case{0, 180, {0, 0, 0}}, Case{1, 180, {0, 0, 0}}, Case{25, 180, {0, 0, 0}},
                         Case{200, 30, {0, 0, 0}}, Case{200, 30, {0, 0, 90}}, Case{50, 0, {90, 0, 0}}}) {
        BurstScene s;
        s.holder.GetTransform().SetEulerAngles(c.turn);
        s.burst.count = c.count;
        s.burst.spread = c.spread;
        s.burst.speed = {2, 3};
        s.burst.lifetime = {0.5f, 1.5f};
        s.scene.RunFrame(kStep);
        EXPECT_FALSE(s.burst.IsAlive()) << "nothing before the object is switched on";

        s.object.SetActive(true);
        s.scene.RunFrame(0);  // wakes it; a frame of no time moves nothing
        const Vec3 from = s.object.GetTransform().Position();
        // The world rotation includes the holder's turn, so the turned cases fail if the particles
        // follow the world's up instead.
        const Vec3 up = s.object.GetTransform().Rotation() * Vec3(0, 1, 0);
        ASSERT_EQ(s.burst.Particles().size(), static_cast<std::size_t>(c.count)) << c.count;
        EXPECT_EQ(s.burst.IsAlive(), c.count > 0);
        for (const auto& p : s.burst.Particles()) {
            EXPECT_NEAR(glm::distance(p.position, from), 0.0f, 1e-5f);
            // Speed is recovered from the velocity and carries rounding, hence the slack below;
            // the lifetime is read directly and must lie within its range exactly.
            const float speed = glm::length(p.velocity);
            EXPECT_GE(speed, 2.0f - 1e-4f);
            EXPECT_LE(speed, 3.0f + 1e-4f);
            EXPECT_GE(p.lifetime, 0.5f);
            EXPECT_LE(p.lifetime, 1.5f);
            EXPECT_EQ(p.age, 0.0f);
            // Rounding can push the dot product just past 1, where acos gives NaN and the
            // comparison fails, so it is clamped. The 0.1 degree of slack is for acos being steep
            // near 1: a dot product short by 6e-8 already reads as about 0.02 degrees.
            const float angle =
                glm::degrees(std::acos(std::clamp(glm::dot(p.velocity / speed, up), -1.0f, 1.0f)));
            EXPECT_LE(angle, c.spread + 0.1f) << "spread " << c.spread;
        }
    }
}

TEST(ParticleBurst, SettingsMadeRightAfterAddingItInCodeShapeTheFirstBurst) {
    Scene scene;
    SceneObject& object = scene.CreateObject("sparks");
    auto& burst = object.AddComponent<ParticleBurst>();  // enabled at once: the throw is due
    EXPECT_TRUE(burst.IsAlive());
    EXPECT_TRUE(burst.Particles().empty());
    // The throw waits for the next frame, so values written between adding the component and that
    // frame still count.
    burst.count = 5;
    burst.lifetime = {3, 3};
    scene.RunFrame(kStep);
    ASSERT_EQ(burst.Particles().size(), 5u);
    for (const auto& p : burst.Particles()) {
        EXPECT_EQ(p.lifetime, 3.0f);
        EXPECT_EQ(p.age, 0.0f) << "thrown in this frame, moving from the next";
    }
    scene.RunFrame(kStep);
    for (const auto& p : burst.Particles()) EXPECT_NEAR(p.age, kStep, 1e-6f);
}

TEST(ParticleBurst, DirectionsOfAFullSpreadCoverEverySide) {
    BurstScene s;
    s.burst.count = 400;
    s.object.SetActive(true);
    s.scene.RunFrame(0);
    Vec3 mean{0, 0, 0};
    int below = 0;
    for (const auto& p : s.burst.Particles()) {
        // Speed and spread keep their defaults here; normalising needs a speed above zero.
        mean += glm::normalize(p.velocity);
        below += p.velocity.y < 0;
    }
    mean /= 400.0f;
    // The mean of 400 independent unit vectors has a length of about 1 / sqrt(400) = 0.05, so 0.15
    // leaves room for chance. Likewise about 200 should point down, with a standard deviation of
    // 10, and the bounds lie five of those away.
    EXPECT_LT(glm::length(mean), 0.15f) << "no side preferred";
    EXPECT_GT(below, 150);
    EXPECT_LT(below, 250);
}

TEST(ParticleBurst, ParticlesFlyUnderGravityAndFadeAndShrinkOverTheirLives) {
    BurstScene s;
    s.burst.count = 3;
    s.burst.spread = 0;  // straight up
    // Equal ends leave nothing to chance, and a lifetime of 1 makes a particle's age equal to its
    // fraction of life.
    s.burst.speed = {5, 5};
    s.burst.lifetime = {1, 1};
    s.burst.gravity = {0, -10, 0};
    s.burst.startSize = 0.4f;
    s.burst.endSize = 0.0f;
    s.burst.startColor = {1, 0, 0, 1};
    s.burst.endColor = {0, 0, 1, 0};
    s.object.SetActive(true);
    s.scene.RunFrame(0);
    const Vec3 from = s.object.GetTransform().Position();
    s.Frames(50, 0.01f);  // half a second: the top of the throw, 5 t - 5 t² = 1.25 units up
    for (const auto& p : s.burst.Particles()) {
        EXPECT_NEAR(p.position.x, from.x, 1e-4f);
        EXPECT_NEAR(p.position.z, from.z, 1e-4f);
        // Stepping in 0.01 s does not hit 1.25 exactly: moving with the velocity after gravity
        // sums to 1.225, with the velocity before it to 1.275. The slack of 0.03 admits either
        // order.
        EXPECT_NEAR(p.position.y - from.y, 1.25f, 0.03f);
        EXPECT_NEAR(p.velocity.y, 0.0f, 1e-3f);
        EXPECT_NEAR(p.Life(), 0.5f, 1e-4f);
        // Halfway through life the linear blends are at their middle: size 0.4 to 0 gives 0.2, and
        // red 1 to 0, blue 0 to 1 and alpha 1 to 0 all give 0.5.
        EXPECT_NEAR(s.burst.SizeOf(p), 0.2f, 1e-4f);
        const Color c = s.burst.ColorOf(p);
        EXPECT_NEAR(c.r, 0.5f, 1e-4f);
        EXPECT_NEAR(c.b, 0.5f, 1e-4f);
        EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    }
}

TEST(ParticleBurst, EveryParticleDiesAtTheEndOfItsLifetimeAndTheBurstEnds) {
    BurstScene s;
    s.burst.count = 60;
    s.burst.lifetime = {0.5f, 1.0f};
    s.object.SetActive(true);
    s.scene.RunFrame(0);
    // Copied at the throw, because dead particles leave the burst's list and take their lifetimes
    // with them.
    std::vector<float> lifetimes;
    for (const auto& p : s.burst.Particles()) lifetimes.push_back(p.lifetime);

    float t = 0;
    std::size_t previous = lifetimes.size();
    while (t < 1.2f) {
        s.scene.RunFrame(kStep);
        t += kStep;
        // Exactly those whose lifetime has not run out are left, each as old as the burst.
        std::size_t expected = 0;
        for (float lifetime : lifetimes) expected += t < lifetime - 1e-4f;
        const auto alive = s.burst.Particles().size();
        // Frames 30 and 60 land on 0.5 and 1.0, the ends of the lifetime range, where rounding in
        // the summed time decides the count; they are left out. Elsewhere one particle of
        // difference is allowed for the same reason.
        if (std::abs(t - 0.5f) > 1e-3f && std::abs(t - 1.0f) > 1e-3f) {
            EXPECT_NEAR(static_cast<float>(alive), static_cast<float>(expected), 1.0f) << "at " << t;
        }
        EXPECT_LE(alive, previous);
        previous = alive;
        for (const auto& p : s.burst.Particles()) {
            EXPECT_LT(p.age, p.lifetime);
            EXPECT_NEAR(p.age, t, 1e-3f);
        }
        // The shortest lifetime is 0.5 s, so up to here no particle can have died.
        if (t < 0.45f) {
            EXPECT_TRUE(s.burst.IsAlive()) << "at " << t;
        }
        if (s.burst.IsAlive()) {
            EXPECT_TRUE(s.scene.WantsFrames()) << "flying particles keep the window drawing, at " << t;
        }
    }
    EXPECT_FALSE(s.burst.IsAlive());
    EXPECT_TRUE(s.burst.Particles().empty());
    s.Frames(12);
    EXPECT_FALSE(s.scene.WantsFrames()) << "a burst that is over lets the window sleep";
}

TEST(ParticleBurst, ALoopingBurstThrowsAgainFromWhereItIsNow) {
    BurstScene s;
    s.burst.count = 30;
    s.burst.loop = true;
    s.burst.lifetime = {0.2f, 0.4f};
    // Without speed or gravity a particle stays where it was thrown, so its position tells where
    // the burst stood at that moment.
    s.burst.speed = {0, 0};
    s.burst.gravity = {0, 0, 0};
    s.object.SetActive(true);
    s.scene.RunFrame(0);
    // This sets the world position, so the holder's offset of (1, 2, 3) does not enter the
    // expected point.
    s.object.GetTransform().SetPosition({-5, 0, 0});
    s.Frames(180);  // three seconds: every particle has been thrown again several times
    EXPECT_TRUE(s.burst.IsAlive());
    ASSERT_EQ(s.burst.Particles().size(), 30u);
    for (const auto& p : s.burst.Particles()) {
        EXPECT_LT(p.age, p.lifetime);
        EXPECT_NEAR(glm::distance(p.position, Vec3(-5, 0, 0)), 0.0f, 1e-5f);
    }
}

TEST(ParticleBurst, SwitchingOffDropsTheParticlesAndOnThrowsANewBurst) {
    BurstScene s;
    s.burst.count = 10;
    s.object.SetActive(true);
    s.Frames(20);
    ASSERT_TRUE(s.burst.IsAlive());
    s.object.SetActive(false);
    // No frame runs in between: switching off must drop the particles at once.
    EXPECT_FALSE(s.burst.IsAlive());
    std::vector<ParticleBurst*> live;
    ParticleBurst::Collect(s.scene, live);
    EXPECT_TRUE(live.empty());

    s.object.SetActive(true);
    s.scene.RunFrame(0);
    ASSERT_EQ(s.burst.Particles().size(), 10u);
    for (const auto& p : s.burst.Particles()) EXPECT_EQ(p.age, 0.0f);
    ParticleBurst::Collect(s.scene, live);
    EXPECT_EQ(live, std::vector<ParticleBurst*>{&s.burst});

    // Another scene's bursts are not this scene's.
    BurstScene other;
    other.object.SetActive(true);
    other.scene.RunFrame(0);
    // The vector still holds the burst from the call before; expecting a single entry also checks
    // that Collect replaces the contents instead of adding to them.
    ParticleBurst::Collect(s.scene, live);
    EXPECT_EQ(live, std::vector<ParticleBurst*>{&s.burst});
}

TEST(ParticleBurst, ASimulationSpeedOfZeroHoldsEveryParticle) {
    BurstScene s;
    s.burst.count = 10;
    s.object.SetActive(true);
    s.Frames(10);
    const std::vector<ParticleBurst::Particle> before(s.burst.Particles().begin(), s.burst.Particles().end());
    s.burst.simulationSpeed = 0;
    s.Frames(100);
    EXPECT_FALSE(s.scene.WantsFrames()) << "nothing moves";
    ASSERT_EQ(s.burst.Particles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Compared exactly, since a step scaled by zero must add nothing, not even rounding.
        EXPECT_EQ(s.burst.Particles()[i].position, before[i].position);
        EXPECT_EQ(s.burst.Particles()[i].age, before[i].age);
    }
}

TEST(ParticleBurst, TheSameSeedThrowsTheSameBurstAndAnotherSeedAnother) {
    auto run = [](std::uint64_t seed) {
        BurstScene s(seed);
        s.burst.count = 40;
        s.burst.loop = true;
        s.burst.lifetime = {0.1f, 0.5f};
        s.object.SetActive(true);
        // 90 frames are 1.5 s, three times the longest lifetime, so the draws of repeated throws
        // are compared too, not just the first ones.
        s.Frames(90);
        return std::vector<ParticleBurst::Particle>(s.burst.Particles().begin(), s.burst.Particles().end());
    };
    const auto a = run(7);
    const auto b = run(7);
    const auto c = run(8);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), c.size());
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].lifetime, b[i].lifetime);
        EXPECT_EQ(a[i].age, b[i].age);
        differ += a[i].position != c[i].position;
    }
    // Not all 40 need differ: a particle thrown in the last frame can sit at the burst's own
    // position under both seeds.
    EXPECT_GT(differ, 30);
}

}  // namespace
}  // namespace ts
