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

struct RetapCase {
    const char* what;
    bool movedFirst;          // the finger also travelled in the frame it lifted
    std::int64_t nextFinger;  // the id of the new press; the first finger is 1
    bool multiTouch;
};

TEST_F(InputFixture, ALiftAndAPressInOneFrameGiveEndedAndThenBegan) {
    // A quick re-tap: the mouse is always finger 0, and the desktop hands a freed id to the next finger.
    const RetapCase cases[] = {
        {"the same finger", false, 1, false},
        {"the same finger after a move", true, 1, false},
        {"another finger, one followed", false, 2, false},
        {"another finger, all followed", false, 2, true},
    };
    for (const RetapCase& c : cases) {
        Scene fresh;
        HeadlessBackend screen(fresh);
        Input& in = fresh.GetInput();
        in.SetMultiTouchEnabled(c.multiTouch);
        const auto expect = [&](TouchPhase phase, std::int64_t finger, Vec2 at, Vec2 delta) {
            ASSERT_EQ(in.TouchCount(), 1) << c.what;
            EXPECT_EQ(in.GetTouch(0).phase, phase) << c.what;
            EXPECT_EQ(in.GetTouch(0).fingerId, finger) << c.what;
            EXPECT_EQ(in.GetTouch(0).position, at) << c.what;
            EXPECT_EQ(in.GetTouch(0).deltaPosition, delta) << c.what;
        };
        screen.TouchDown({10, 20}, 1);
        screen.RunFrame(0.1f);
        screen.RunFrame(0.1f);
        const Vec2 lift = c.movedFirst ? Vec2(40, 20) : Vec2(10, 20);
        if (c.movedFirst) screen.TouchMove(lift, 1);
        screen.TouchUp(lift, 1);
        screen.TouchDown({310, 870}, c.nextFinger);
        screen.TouchMove({320, 870}, c.nextFinger);
        screen.RunFrame(0.1f);
        if (c.movedFirst) {
            expect(TouchPhase::Moved, 1, lift, {30, 0});
            screen.RunFrame(0.1f);
        }
        expect(TouchPhase::Ended, 1, lift, {0, 0});
        screen.RunFrame(0.1f);
        expect(TouchPhase::Began, c.nextFinger, {310, 870}, {0, 0});
        screen.RunFrame(0.1f);
        expect(TouchPhase::Moved, c.nextFinger, {320, 870}, {10, 0});
    }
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
