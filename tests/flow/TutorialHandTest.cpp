// The tutorial's pointing hand.
#include <gtest/gtest.h>

#include "flow/FlowPartsKit.h"
#include "flow/TutorialHand.h"
#include "platform/core/Animator.h"
#include "support/Events.h"

namespace ts::flowtest {
namespace {

class Hand : public FlowFixture {
protected:
    // With `animatorFirst` the animator is the object's first component, so it advances before the
    // hand looks at the fingers in each frame.
    TutorialHand& MakeHand(bool withAnimator, bool animatorFirst = false) {
        scene.BeginLoading();
        object = &scene.CreateObject("Hand");
        if (animatorFirst) animator = &object->AddComponent<Animator>();
        hand = &object->AddComponent<TutorialHand>();
        hand->AnimName = "Swipe";
        if (withAnimator) {
            auto& swipe = object->AddComponent<AnimatorState>();
            swipe.stateName = "Swipe";
            swipe.positionX = AnimationCurve::Linear(0, 0, 1, 100);
            auto& rest = object->AddComponent<AnimatorState>();
            rest.stateName = "Rest";
            if (!animatorFirst) animator = &object->AddComponent<Animator>();
        }
        scene.EndLoading();
        return *hand;
    }

    SceneObject* object = nullptr;
    TutorialHand* hand = nullptr;
    Animator* animator = nullptr;
};

TEST_F(Hand, PlaysItsStateFromTheStartEachTimeItIsSwitchedOn) {
    MakeHand(true);
    scene.RunFrame(0.25f);
    EXPECT_EQ(animator->CurrentState(), "Swipe") << "the first enable";
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.25f);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "object switched on again" : "component switched on again");
        // Leaves Swipe for a frame, so that the checks below can pass only if the enable itself
        // brings Swipe back.
        animator->Play("Rest");
        scene.RunFrame(0.25f);
        if (round == 0) {
            object->SetActive(false);
            object->SetActive(true);
        } else {
            hand->SetEnabled(false);
            hand->SetEnabled(true);
        }
        scene.RunFrame(0.25f);
        EXPECT_EQ(animator->CurrentState(), "Swipe");
        EXPECT_FLOAT_EQ(animator->StateTime(), 0.25f) << "from its start";
        EXPECT_NEAR(object->GetTransform().LocalPosition().x, 25, 1e-4);
    }
}

TEST_F(Hand, RestsWhileAFingerIsDownAndSweepsOnWhenItLifts) {
    MakeHand(true);
    scene.RunFrame(0.25f);
    PlatformEvent finger = test::FingerEvent(PlatformEvent::Kind::FingerDown, {300, 800});
    scene.QueueEvent(finger);
    scene.RunFrame(0.25f);  // the frame of the press: already resting
    const float rested = object->GetTransform().LocalPosition().x;
    EXPECT_NEAR(rested, 25, 1e-4);
    for (int i = 0; i < 3; ++i) {
        finger.kind = PlatformEvent::Kind::FingerMove;
        finger.x += 40;
        scene.QueueEvent(finger);
        scene.RunFrame(0.1f);
        EXPECT_EQ(object->GetTransform().LocalPosition().x, rested) << "held while the finger drags";
    }
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.25f);
    finger.kind = PlatformEvent::Kind::FingerUp;
    scene.QueueEvent(finger);
    scene.RunFrame(0.1f);  // the frame of the lift: the finger is up
    scene.RunFrame(0.1f);
    EXPECT_NEAR(animator->StateTime(), 0.45f, 1e-5) << "on from where it rested";
    EXPECT_NEAR(object->GetTransform().LocalPosition().x, 45, 1e-3);
}

// Switched off under a finger, the hand lets go of its animator: it is not left frozen for whatever
// else plays it while the hand is off.
TEST_F(Hand, SwitchedOffUnderAFingerLetsItsAnimatorRunOn) {
    MakeHand(true);
    scene.RunFrame(0.25f);
    scene.QueueEvent(test::FingerEvent(PlatformEvent::Kind::FingerDown, {300, 800}));
    scene.RunFrame(0.25f);
    ASSERT_FLOAT_EQ(animator->StateTime(), 0.25f) << "resting under the finger";
    hand->SetEnabled(false);
    scene.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.5f) << "the finger is still down";
    EXPECT_NEAR(object->GetTransform().LocalPosition().x, 50, 1e-4);
}

// Ahead of the hand, the animator advances before the hand's own frame: the hand clears any hold
// when it is switched on, so that its first frame sweeps too.
TEST_F(Hand, SwitchedOnBehindItsAnimatorSweepsFromTheFirstFrame) {
    MakeHand(true, true);
    scene.RunFrame(0.25f);
    hand->SetEnabled(false);
    animator->SetHeld(true);  // as a finger left it, or anything else that plays the hand
    hand->SetEnabled(true);
    scene.RunFrame(0.25f);
    EXPECT_EQ(animator->CurrentState(), "Swipe");
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.25f) << "from its start, not held";
}

TEST_F(Hand, WithoutAnAnimatorDoesNothing) {
    MakeHand(false);
    scene.RunFrame(0.25f);
    object->SetActive(false);
    object->SetActive(true);
    scene.RunFrame(0.25f);
    for (const auto kind :
         {PlatformEvent::Kind::FingerDown, PlatformEvent::Kind::FingerMove, PlatformEvent::Kind::FingerUp}) {
        scene.QueueEvent(test::FingerEvent(kind, {300, 800}));
        scene.RunFrame(0.1f);
    }
    EXPECT_EQ(object->GetTransform().LocalPosition(), Vec3(0, 0, 0));
    EXPECT_TRUE(hand->IsActiveAndEnabled());
}

}  // namespace
}  // namespace ts::flowtest
