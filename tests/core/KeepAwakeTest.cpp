// What a window loop asks the scene before it waits for events: whether the next frame is wanted at
// once (a keep-awake window, a routine due), and how long it may sleep until a routine is due.
#include <gtest/gtest.h>

#include "platform/core/Scene.h"

namespace ts {
namespace {

class Sleeper : public Component {
public:
    Routine Wait(float seconds) {
        co_await Seconds(seconds);
        ++woken;
    }
    Routine EveryFrame(int frames) {
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        ++woken;
    }
    int woken = 0;
};

struct KeepAwakeFixture : ::testing::Test {
    Scene scene;
    Sleeper& sleeper = scene.CreateObject("s").AddComponent<Sleeper>();
};

TEST_F(KeepAwakeFixture, AnEmptySceneWantsNoFramesAndHasNothingDue) {
    scene.RunFrame(0.1f);
    EXPECT_FALSE(scene.WantsFrames());
    EXPECT_FALSE(scene.SecondsToNextRoutine());
}

TEST_F(KeepAwakeFixture, FramesAreWantedUntilTheWindowHasPassedInSceneTime) {
    scene.RunFrame(0.1f);
    scene.KeepAwake(0.25f);  // until 0.35
    EXPECT_TRUE(scene.WantsFrames());
    scene.RunFrame(0.1f);  // 0.2
    scene.RunFrame(0.1f);  // 0.3
    EXPECT_TRUE(scene.WantsFrames());
    scene.RunFrame(0.1f);  // 0.4
    EXPECT_FALSE(scene.WantsFrames());
    EXPECT_FALSE(scene.SecondsToNextRoutine()) << "a keep-awake window is no routine";
}

TEST_F(KeepAwakeFixture, AShorterCallNeverShortensAnOpenWindow) {
    scene.KeepAwake(1.0f);
    scene.KeepAwake(0.1f);
    scene.KeepAwake(-5.0f);
    scene.RunFrame(0.3f);
    EXPECT_TRUE(scene.WantsFrames());
    scene.KeepAwake(0.2f);  // from 0.3 to 0.5: inside the first window
    scene.RunFrame(0.3f);   // 0.6
    scene.RunFrame(0.3f);   // 0.9
    EXPECT_TRUE(scene.WantsFrames());
    scene.RunFrame(0.3f);  // 1.2
    EXPECT_FALSE(scene.WantsFrames());
}

TEST_F(KeepAwakeFixture, ARoutineWaitingOnTimeSaysWhenItIsDueAndIsWantedOnlyThen) {
    sleeper.StartRoutine(sleeper.Wait(0.5f));
    EXPECT_DOUBLE_EQ(*scene.SecondsToNextRoutine(), 0.5);
    EXPECT_FALSE(scene.WantsFrames()) << "the loop may sleep until it is due";
    scene.RunFrame(0.2f);
    EXPECT_NEAR(*scene.SecondsToNextRoutine(), 0.3, 1e-6);
    EXPECT_FALSE(scene.WantsFrames());
    scene.RunFrame(0.3f);  // 0.5: it resumed and ended in this frame
    EXPECT_EQ(sleeper.woken, 1);
    EXPECT_FALSE(scene.SecondsToNextRoutine());
    EXPECT_FALSE(scene.WantsFrames());
}

TEST_F(KeepAwakeFixture, TheSoonestOfSeveralRoutinesCounts) {
    sleeper.StartRoutine(sleeper.Wait(2.0f));
    sleeper.StartRoutine(sleeper.Wait(0.75f));
    sleeper.StartRoutine(sleeper.Wait(1.0f));
    EXPECT_DOUBLE_EQ(*scene.SecondsToNextRoutine(), 0.75);
    scene.RunFrame(1.0f / 3);
    scene.RunFrame(1.0f / 3);
    scene.RunFrame(1.0f / 3);  // 1.0: the 0.75 and 1.0 waits are over
    EXPECT_EQ(sleeper.woken, 2);
    EXPECT_NEAR(*scene.SecondsToNextRoutine(), 1.0, 1e-6);
}

TEST_F(KeepAwakeFixture, AZeroWaitIsDueAtOnceAndAWaitReachedToWithinRoundingEnds) {
    // A zero wait started in this frame resumes in the next one: it is due at once.
    sleeper.StartRoutine(sleeper.Wait(0));
    EXPECT_EQ(*scene.SecondsToNextRoutine(), 0.0);
    EXPECT_TRUE(scene.WantsFrames());
    scene.RunFrame(0.01f);
    EXPECT_EQ(sleeper.woken, 1);

    // Three float steps of 0.1 add up to a little less than the float 0.3: due all the same.
    sleeper.StartRoutine(sleeper.Wait(0.3f));
    scene.RunFrame(0.1f);
    scene.RunFrame(0.1f);
    EXPECT_FALSE(scene.WantsFrames());
    scene.RunFrame(0.1f);
    EXPECT_EQ(sleeper.woken, 2);
}

TEST_F(KeepAwakeFixture, ARoutineWaitingOnTheNextFrameWantsEveryFrameUntilItEnds) {
    sleeper.StartRoutine(sleeper.EveryFrame(2));
    EXPECT_TRUE(scene.WantsFrames());
    EXPECT_EQ(*scene.SecondsToNextRoutine(), 0.0);
    scene.RunFrame(0.1f);
    EXPECT_TRUE(scene.WantsFrames());
    scene.RunFrame(0.1f);
    EXPECT_EQ(sleeper.woken, 1);
    EXPECT_FALSE(scene.WantsFrames());
}

TEST_F(KeepAwakeFixture, RoutinesOfADestroyedComponentNoLongerKeepTheSceneAwake) {
    sleeper.StartRoutine(sleeper.EveryFrame(100));
    scene.Destroy(sleeper);
    scene.RunFrame(0.1f);
    EXPECT_FALSE(scene.WantsFrames());
    EXPECT_FALSE(scene.SecondsToNextRoutine());
}

}  // namespace
}  // namespace ts
