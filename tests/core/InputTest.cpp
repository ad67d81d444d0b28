#include <gtest/gtest.h>

#include "platform/backend/headless/HeadlessBackend.h"

namespace ts {
namespace {

struct InputFixture : ::testing::Test {
    Scene scene;
    HeadlessBackend backend{scene};
    Input& input = scene.GetInput();

    void ExpectTouch(TouchPhase phase, Vec2 at, Vec2 delta = {0, 0}) {
        ASSERT_EQ(input.TouchCount(), 1);
        EXPECT_EQ(input.GetTouch(0).phase, phase);
        EXPECT_EQ(input.GetTouch(0).position, at);
        EXPECT_EQ(input.GetTouch(0).deltaPosition, delta);
    }
};

TEST_F(InputFixture, FingerGoesThroughBeganMovedStationaryEnded) {
    backend.TouchDown({10, 20});
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Began, {10, 20});
    backend.TouchMove({15, 20});
    backend.TouchMove({18, 25});
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Moved, {18, 25}, {8, 5});
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Stationary, {18, 25});
    backend.TouchUp({18, 25});
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Ended, {18, 25});
    backend.RunFrame(0.1f);
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputFixture, DownAndUpInOneFrameAreSpreadOverTwoFrames) {
    backend.TouchDown({1, 1});
    backend.TouchMove({4, 1});
    backend.TouchUp({4, 1});
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Began, {1, 1});
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Moved, {4, 1}, {3, 0});
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Ended, {4, 1});
}

TEST_F(InputFixture, CancelEndsTheTouchAsCanceled) {
    backend.TouchDown({1, 1});
    backend.RunFrame(0.1f);
    backend.TouchCancel({1, 1});
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Canceled, {1, 1});
}

TEST_F(InputFixture, WithMultiTouchOffOnlyTheFirstFingerIsFollowed) {
    input.SetMultiTouchEnabled(false);
    backend.TouchDown({1, 1}, 1);
    backend.TouchDown({50, 50}, 2);
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Began, {1, 1});
    backend.TouchMove({60, 60}, 2);
    backend.TouchUp({60, 60}, 2);
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Stationary, {1, 1});
}

TEST_F(InputFixture, KeysLastOneFrame) {
    backend.PressKey(Key::Escape);
    backend.RunFrame(0.1f);
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    backend.RunFrame(0.1f);
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
}

}  // namespace
}  // namespace ts
