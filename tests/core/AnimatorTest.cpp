/*
 * Checks that the animator finds a state by name, moves it on with the scene's frames and writes
 * its curves to the transform and the tint colour of its object. The fixture puts a state that
 * ends and one that loops on the same object, and fixed frame times let the expected values be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Tintable.h"

namespace ts {
namespace {

class Swatch : public Component, public Tintable {
public:
    Color color{1, 1, 1, 1};
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
};

struct AnimatorFixture : ::testing::Test {
    // The scene stays first: the references below are initialised from it, in the order of
    // declaration.
    Scene scene;
    SceneObject& hand = scene.CreateObject("hand");
    Swatch& swatch = hand.AddComponent<Swatch>();
    AnimatorState& swipe = hand.AddComponent<AnimatorState>();
    AnimatorState& pulse = hand.AddComponent<AnimatorState>();
    Animator& animator = hand.AddComponent<Animator>();

    AnimatorFixture() {
        swipe.stateName = "Swipe";
        swipe.positionX = AnimationCurve::Linear(0, 0, 1, 100);
        swipe.colorA = AnimationCurve::Linear(0, 1, 1, 0);
        pulse.stateName = "Pulse";
        pulse.loop = true;
        pulse.scaleX = AnimationCurve::Linear(0, 1, 0.5f, 2);
        hand.GetTransform().SetLocalPosition({5, 7, 0});
    }
};

TEST_F(AnimatorFixture, PlaysANamedStateAndHoldsItsLastFrame) {
    animator.Play("Swipe");
    EXPECT_EQ(animator.CurrentState(), "Swipe");
    scene.RunFrame(0.25f);
    // A quarter of the way from 0 to 100. The track replaces the starting x of 5 and is not added
    // to it, which would give 30.
    EXPECT_NEAR(hand.GetTransform().LocalPosition().x, 25, 1e-4);
    EXPECT_EQ(hand.GetTransform().LocalPosition().y, 7) << "tracks without keys leave values alone";
    EXPECT_NEAR(swatch.color.a, 0.75f, 1e-5);
    scene.RunFrame(0.3f);
    scene.RunFrame(0.3f);
    // The frames add up to 1.15 s, past the state's one second.
    scene.RunFrame(0.3f);
    EXPECT_NEAR(hand.GetTransform().LocalPosition().x, 100, 1e-4);
    EXPECT_FALSE(animator.IsPlaying());
}

TEST_F(AnimatorFixture, LoopingStateWrapsAndUnknownNameStops) {
    animator.Play("Pulse");
    scene.RunFrame(0.3f);
    scene.RunFrame(0.3f);  // 0.6 wraps to 0.1
    // 0.1 s into a 0.5 s rise from 1 to 2 is a fifth of the way: 1.2.
    EXPECT_NEAR(hand.GetTransform().LocalScale().x, 1.2f, 1e-4);
    EXPECT_TRUE(animator.IsPlaying());
    animator.Play("Nope");
    EXPECT_FALSE(animator.IsPlaying());
}

TEST_F(AnimatorFixture, DefaultStatePlaysEachTimeTheObjectIsEnabled) {
    animator.defaultState = "Swipe";
    // The object was already on when the default state was named, so it takes a switch off and on
    // to start it.
    hand.SetActive(false);
    hand.SetActive(true);
    scene.RunFrame(0.25f);
    EXPECT_NEAR(hand.GetTransform().LocalPosition().x, 25, 1e-4) << "restarted on enable, then one update";
    animator.Play("Pulse");
    // Pulse is still looping here; enabling returns to the default state and does not resume it.
    hand.SetActive(false);
    hand.SetActive(true);
    scene.RunFrame(0.25f);
    EXPECT_EQ(animator.CurrentState(), "Swipe");
    EXPECT_NEAR(hand.GetTransform().LocalPosition().x, 25, 1e-4);
}

}  // namespace
}  // namespace ts
