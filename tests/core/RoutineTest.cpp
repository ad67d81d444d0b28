/*
 * Checks when a component's routines run, resume and end. StartRoutine runs the body up to its
 * first co_await, and later RunFrame calls resume it once its wait is over. The routines write to
 * a log, often with the frame number, so the tests can tell exactly which frame resumed them.
 * Handles and the scene's running count show whether a routine is still alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace ts {
namespace {

class Waiter : public Component {
public:
    std::vector<std::string> log;
    // StopsItself reads this, so the test must store the result of StartRoutine here before the
    // next frame.
    RoutineHandle handle;

    Routine WaitThenLog(float seconds) {
        log.push_back("begin");
        co_await Seconds(seconds);
        log.push_back("after " + std::to_string(Time().frameCount));
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            log.push_back("frame " + std::to_string(Time().frameCount));
            co_await NextFrame();
        }
    }
    // The first wait gives StartRoutine time to return and the caller time to store the handle;
    // before that there would be nothing to stop.
    Routine StopsItself() {
        co_await NextFrame();
        log.push_back("one");
        StopRoutine(handle);
        co_await NextFrame();
        log.push_back("never");
    }
};

// The scene comes first because waiter is a component created in it.
struct RoutineFixture : ::testing::Test {
    Scene scene;
    Waiter& waiter = scene.CreateObject("w").AddComponent<Waiter>();
};

TEST_F(RoutineFixture, RunsAtOnceUpToTheFirstWaitAndResumesWhenTheTimeHasPassed) {
    waiter.handle = waiter.StartRoutine(waiter.WaitThenLog(0.3f));
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(waiter.handle.Running());
    scene.RunFrame(0.1f);  // 0.1
    scene.RunFrame(0.1f);  // 0.2
    EXPECT_EQ(waiter.log.size(), 1u);
    scene.RunFrame(0.1f);  // 0.3: the first frame at which 0.3 s have passed
    EXPECT_EQ(waiter.log.back(), "after 3");
    EXPECT_FALSE(waiter.handle.Running()) << "the handle clears when the routine ends";
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, ZeroSecondsStillWaitsForALaterFrame) {
    waiter.StartRoutine(waiter.WaitThenLog(0));
    EXPECT_EQ(waiter.log.size(), 1u);
    scene.RunFrame(0.1f);
    EXPECT_EQ(waiter.log.back(), "after 1");
}

TEST_F(RoutineFixture, FrameWaitsResumeInTheNextFrame) {
    scene.RunFrame(0.1f);
    waiter.StartRoutine(waiter.Frames());
    scene.RunFrame(0.1f);
    scene.RunFrame(0.1f);
    // The first entry is logged inside StartRoutine, while the count is still 1; each of the two
    // later frames adds one more.
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"frame 1", "frame 2", "frame 3"}));
}

TEST_F(RoutineFixture, StoppedByHandleItNeverResumes) {
    waiter.handle = waiter.StartRoutine(waiter.WaitThenLog(0.1f));
    waiter.StopRoutine(waiter.handle);
    EXPECT_FALSE(waiter.handle.Running());
    for (int i = 0; i < 3; ++i) scene.RunFrame(0.1f);
    EXPECT_EQ(waiter.log.size(), 1u);
}

TEST_F(RoutineFixture, StoppingItselfEndsItAtItsNextWait) {
    waiter.handle = waiter.StartRoutine(waiter.StopsItself());
    for (int i = 0; i < 3; ++i) scene.RunFrame(0.1f);
    // StopRoutine returns to the running body, which goes on to its next co_await and ends there,
    // so "never" is not logged.
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"one"}));
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, RoutinesEndWithTheirComponent) {
    RoutineHandle h = waiter.StartRoutine(waiter.WaitThenLog(0.5f));
    // The routine still has most of its 0.5 s to wait, so it is the destruction that ends it, not
    // the time.
    waiter.Object().Destroy();
    scene.RunFrame(0.1f);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, LongFrameTimesStillCountFully) {
    // 1/60 s steps sum to a hair under one second in float; a one-second wait must still end at 60.
    waiter.StartRoutine(waiter.WaitThenLog(1.0f));
    for (int i = 0; i < 60; ++i) scene.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(waiter.log.back(), "after 60");
}

}  // namespace
}  // namespace ts
