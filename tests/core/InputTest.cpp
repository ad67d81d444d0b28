/*
 * Checks how finger, key and resize events turn into the touches and screen values that game code
 * reads. Events are queued through a headless backend or directly on a scene, `RunFrame` hands
 * them to the scene's `Input`, and the test then reads the result for that frame. A touch shows
 * one phase per frame, so events that would need several phases at once are spread over the
 * following frames. That makes the number of `RunFrame` calls between checks part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/input/Input.h"
#include "support/Events.h"

namespace ts {
namespace {

// The order of the members matters: the backend and the input both refer to the scene, so it must
// be built first and destroyed last. `input` is the same object the backend's events reach.
struct InputFixture : ::testing::Test {
    Scene scene;
    HeadlessBackend backend{scene};
    Input& input = InputOf(scene);

    // Expects exactly one touch. The count is asserted first so that `GetTouch(0)` is not asked
    // for when there is none, but a failed assertion leaves only this helper, and the calling test
    // runs on.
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
    // Two moves in one frame merge into one: the last position counts, and the delta runs from the
    // previous frame's position, (18, 25) - (10, 20) = (8, 5).
    ExpectTouch(TouchPhase::Moved, {18, 25}, {8, 5});
    backend.RunFrame(0.1f);
    // A frame without events leaves the finger in place with a zero delta. The old delta must not
    // linger.
    ExpectTouch(TouchPhase::Stationary, {18, 25});
    backend.TouchUp({18, 25});
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Ended, {18, 25});
    // An ended touch is reported for one frame and is gone in the next.
    backend.RunFrame(0.1f);
    EXPECT_EQ(input.TouchCount(), 0);
}

// Three frames show the three phases in turn. Began keeps the point of the press, (1, 1), although
// the move is already queued, then the move gives a delta of (3, 0), and the lift comes last with
// none.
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
    // The ignored finger's move and lift must not be taken for the first finger's, which stays
    // Stationary at its own point.
    backend.TouchMove({60, 60}, 2);
    backend.TouchUp({60, 60}, 2);
    backend.RunFrame(0.1f);
    ExpectTouch(TouchPhase::Stationary, {1, 1});
}

// Eighty thousand fingers down at once took 2.9 s, every event looking through every finger followed
// (767 thousand more than 300 s); ten are followed, as on a phone, and the rest ignored, their moves
// and lifts with them.
TEST_F(InputFixture, TenFingersAreFollowedAtOnceAndTheRestIgnored) {
    constexpr int kFingers = 20000;
    for (int i = 1; i <= kFingers; ++i) backend.TouchDown({float(i), 1}, i);
    backend.RunFrame(0.1f);
    ASSERT_EQ(input.TouchCount(), Input::kMaxTouches);
    // The ten fingers pressed first are kept, in the order of their presses: index 0 holds finger
    // 1 and index 9 holds finger 10.
    for (int i = 0; i < Input::kMaxTouches; ++i) EXPECT_EQ(input.GetTouch(i).fingerId, i + 1);
    for (int i = 1; i <= kFingers; ++i) backend.TouchMove({float(i), 5}, i);
    backend.RunFrame(0.1f);
    EXPECT_EQ(input.TouchCount(), Input::kMaxTouches);
    // Index 9 is finger 10, which went from (10, 1) to (10, 5).
    EXPECT_EQ(input.GetTouch(9).deltaPosition, (Vec2{0, 4}));
    backend.TouchUp({1, 5}, 1);
    // The first frame reports finger 1 as Ended and the second removes it. Only then is its place
    // free.
    backend.RunFrame(0.1f);
    backend.RunFrame(0.1f);
    backend.TouchDown({7, 7}, kFingers + 1);  // a finger lifted: room for a new one
    backend.RunFrame(0.1f);
    EXPECT_EQ(input.TouchCount(), Input::kMaxTouches);
    // The nine remaining fingers have moved up one index and the new one is last, so an index does
    // not identify a finger over time. The finger id does.
    EXPECT_EQ(input.GetTouch(9).fingerId, kFingers + 1);
}

// One way of lifting finger 1 and pressing again before the next frame.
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
        // Each case gets its own scene, backend and input, so no touch is carried over from the
        // case before.
        Scene fresh;
        HeadlessBackend screen(fresh);
        Input& in = InputOf(fresh);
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
        // A second frame takes the finger past Began, so the lift below meets a touch that is
        // simply held.
        screen.RunFrame(0.1f);
        const Vec2 lift = c.movedFirst ? Vec2(40, 20) : Vec2(10, 20);
        if (c.movedFirst) screen.TouchMove(lift, 1);
        screen.TouchUp(lift, 1);
        screen.TouchDown({310, 870}, c.nextFinger);
        screen.TouchMove({320, 870}, c.nextFinger);
        // This one frame receives the lift, the new press and its move together. The frames after
        // it get no new events and only play out what was held back.
        screen.RunFrame(0.1f);
        if (c.movedFirst) {
            // The move has to be shown before the lift, with a delta of 40 - 10 = 30, which puts
            // off Ended by one frame.
            expect(TouchPhase::Moved, 1, lift, {30, 0});
            screen.RunFrame(0.1f);
        }
        // The count of one also holds with multi-touch on: the new press waits until the old touch
        // has been reported as Ended and does not appear beside it.
        expect(TouchPhase::Ended, 1, lift, {0, 0});
        screen.RunFrame(0.1f);
        // Began is at the point of the press, x = 310. The queued move to 320 follows a frame
        // later as a delta of 10, so none of the new finger's travel is lost or mixed with the old
        // one's.
        expect(TouchPhase::Began, c.nextFinger, {310, 870}, {0, 0});
        screen.RunFrame(0.1f);
        expect(TouchPhase::Moved, c.nextFinger, {320, 870}, {10, 0});
    }
}

// The press is reported only in the frame that takes it, so code that does not ask in that frame
// misses it.
TEST_F(InputFixture, KeysLastOneFrame) {
    backend.PressKey(Key::Escape);
    backend.RunFrame(0.1f);
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    backend.RunFrame(0.1f);
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
}

// A held arrow drags finger kKeyFinger from the centre of the swipe zone at a fixed speed of frame time,
// whatever the frame rate, and lifts it when released.
TEST_F(InputFixture, HeldArrowDragsAFingerByFrameTimeAndLiftsOnRelease) {
    using K = PlatformEvent::Kind;
    struct Case {
        Key key;
        Vec2 direction;
    };
    // At twice the frame rate each move is half as long, and one second of frames must still give
    // the same travel.
    for (const float fps : {30.0f, 60.0f}) {
        // Down maps to a negative y, so y grows upwards on this screen.
        for (const Case& c : {Case{Key::Right, {1, 0}}, Case{Key::Down, {0, -1}}}) {
            Scene scene;
            Input& in = InputOf(scene);
            in.SetScreen(1080, 1920, 0);
            const float dt = 1.0f / fps;
            // 1080 / 2 = 540 and 1920 * 0.7 / 2 = 672, which is why the screen size is set before
            // the key goes down.
            const Vec2 start{540, 672};  // centre of the lower 70 percent
            scene.QueueEvent(test::KeyEvent(K::KeyDown, c.key));
            // The frame that takes the key only places the finger, without travel. The moves
            // counted below start with the next frame.
            scene.RunFrame(dt);
            ASSERT_EQ(in.TouchCount(), 1);
            EXPECT_EQ(in.GetTouch(0).fingerId, Input::kKeyFinger);
            EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
            EXPECT_EQ(in.GetTouch(0).position, start);

            // One second of frames: a move in each, the same travel in each.
            Vec2 travelled{0, 0};
            for (int frame = 0; frame < static_cast<int>(fps); ++frame) {
                scene.RunFrame(dt);
                ASSERT_EQ(in.TouchCount(), 1);
                ASSERT_EQ(in.GetTouch(0).phase, TouchPhase::Moved) << fps << " fps, frame " << frame;
                EXPECT_NEAR(in.GetTouch(0).deltaPosition.x, c.direction.x * Input::kKeyDragSpeed * dt, 1e-3);
                EXPECT_NEAR(in.GetTouch(0).deltaPosition.y, c.direction.y * Input::kKeyDragSpeed * dt, 1e-3);
                travelled += in.GetTouch(0).deltaPosition;
            }
            // The tolerance is wider than for a single move because the rounding of 30 or 60 float
            // additions builds up.
            EXPECT_NEAR(travelled.x, c.direction.x * Input::kKeyDragSpeed, 0.05f) << fps << " fps";
            EXPECT_NEAR(travelled.y, c.direction.y * Input::kKeyDragSpeed, 0.05f) << fps << " fps";

            scene.QueueEvent(test::KeyEvent(K::KeyUp, c.key));
            scene.RunFrame(dt);
            ASSERT_EQ(in.TouchCount(), 1);
            EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
            // The release adds no travel of its own: the finger lifts where the last move left it.
            EXPECT_NEAR(in.GetTouch(0).position.x, start.x + travelled.x, 1e-2);
            EXPECT_NEAR(in.GetTouch(0).position.y, start.y + travelled.y, 1e-2);
            scene.RunFrame(dt);
            EXPECT_EQ(in.TouchCount(), 0);
        }
    }
}

TEST_F(InputFixture, ArrowsTogetherKeepTheSpeedAndTheFingerUntilTheLastIsReleased) {
    using K = PlatformEvent::Kind;
    input.SetScreen(1000, 1000, 0);
    scene.QueueEvent(test::KeyEvent(K::KeyDown, Key::Left));
    scene.QueueEvent(test::KeyEvent(K::KeyDown, Key::Up));
    backend.RunFrame(0.1f);
    // The first frame gives Began and this second one the first move.
    backend.RunFrame(0.1f);
    ASSERT_EQ(input.TouchCount(), 1);
    const Vec2 delta = input.GetTouch(0).deltaPosition;
    // Two arrows share the speed instead of adding up. Each axis gets about 0.71 of it, so the
    // diagonal is as fast as a single direction.
    EXPECT_NEAR(std::sqrt(delta.x * delta.x + delta.y * delta.y), Input::kKeyDragSpeed * 0.1f, 1e-3);
    EXPECT_LT(delta.x, 0);
    EXPECT_GT(delta.y, 0);
    EXPECT_FLOAT_EQ(-delta.x, delta.y);

    scene.QueueEvent(test::KeyEvent(K::KeyUp, Key::Left));
    // Releasing one of two arrows neither lifts the finger nor starts a new one. The next move
    // goes straight up at full speed.
    backend.RunFrame(0.1f);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(input.GetTouch(0).deltaPosition.y, Input::kKeyDragSpeed * 0.1f, 1e-3);
    EXPECT_EQ(input.GetTouch(0).deltaPosition.x, 0);

    // A real finger already down: with multi-touch off the arrows' finger waits for it to lift.
    scene.QueueEvent(test::KeyEvent(K::KeyUp, Key::Up));
    backend.RunFrame(0.1f);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // Lets the ended finger disappear, so that the next part starts with no touch.
    backend.RunFrame(0.1f);
    input.SetMultiTouchEnabled(false);
    backend.TouchDown({5, 5});
    scene.QueueEvent(test::KeyEvent(K::KeyDown, Key::Right));
    backend.RunFrame(0.1f);
    backend.RunFrame(0.1f);
    ASSERT_EQ(input.TouchCount(), 1);
    // The backend's finger has id 0 when none is given. The arrow is held, but its finger has not
    // appeared after two frames.
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    backend.TouchUp({5, 5});
    backend.RunFrame(0.1f);
    // The frame before reported the real finger as Ended. Right is still held, so the arrows'
    // finger begins now without another key event.
    backend.RunFrame(0.1f);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, Input::kKeyFinger);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
}

// The scene knows input only as its FrameInput: it hands an attached one the frame's touches and new
// screen sizes, and without one it drops them.
TEST(SceneInput, TheSceneFeedsTheInputItWasGivenAndDropsTouchesWithoutOne) {
    Scene scene;
    EXPECT_EQ(scene.GetFrameInput(), nullptr) << "a scene has no input until one is asked for";
    PlatformEvent down;
    down.kind = PlatformEvent::Kind::FingerDown;
    down.x = 5;
    down.y = 6;
    scene.QueueEvent(down);
    scene.RunFrame(0.1f);  // nobody to take it: dropped

    // The first call creates the scene's input and attaches it, and later calls return the same
    // one. Touches are taken only from here on.
    Input& input = InputOf(scene);
    EXPECT_EQ(&InputOf(scene), &input) << "asked again, the same input";
    EXPECT_EQ(scene.GetFrameInput(), &input);
    EXPECT_EQ(input.TouchCount(), 0) << "the touch before the input came is not in it";
    input.SetScreen(1080, 1920, 320);
    PlatformEvent resized;
    resized.kind = PlatformEvent::Kind::Resized;
    resized.x = 720;
    resized.y = 1280;
    scene.QueueEvent(resized);
    // The same press as before, queued again after the new size, so one frame has to handle both
    // events.
    scene.QueueEvent(down);
    scene.RunFrame(0.1f);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(5, 6));
    EXPECT_EQ(input.ScreenWidth(), 720);
    EXPECT_EQ(input.ScreenHeight(), 1280);
    // The event carries only a width and a height, in `x` and `y`, so the density set earlier has
    // to survive it.
    EXPECT_EQ(input.ScreenDpi(), 320) << "a new size keeps the dots per inch";
}

TEST(SceneInput, AHeadlessBackendGivesTheSceneItsInputBeforeTheFirstEvent) {
    Scene scene;
    // Building the backend is enough to attach an input. Otherwise this touch would be dropped, as
    // in the test above, because `InputOf` is first called here after the frame has run.
    HeadlessBackend backend(scene);
    backend.TouchDown({3, 4});
    backend.RunFrame(0.1f);
    ASSERT_EQ(InputOf(scene).TouchCount(), 1) << "the first frame's touch, injected before anyone asked";
    EXPECT_EQ(InputOf(scene).GetTouch(0).phase, TouchPhase::Began);
}

}  // namespace
}  // namespace ts
