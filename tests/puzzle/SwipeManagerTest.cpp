// The swipe input: which gestures it follows, how travel becomes move vectors, and the release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PuzzleTestKit.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ts::puzzletest {
namespace {

// Records what the swipe input sends instead of turning anything.
class RecordingController : public PuzzleController {
public:
    // Holds moves and releases in one sequence, so a test can check that an "end" came after the
    // right move; moves keeps just the vectors.
    std::vector<std::string> calls;
    std::vector<Vec2> moves;
    void TouchMove(Vec2 move) override {
        moves.push_back(move);
        calls.push_back("move");
    }
    void EndTouch() override { calls.push_back("end"); }
};

class SwipeFixture : public ::testing::Test {
protected:
    // The screen is read when the swipe input starts, in the first frame.
    void Begin(int width, int height, float dpi) {
        // Size and density have to be in place before the frame below, which is when the swipe
        // input starts. No finger is down in that frame, so it records no call.
        backend.SetScreen(width, height, dpi);
        swipe.Controller = &controller;
        backend.RunFrame(1.0f / 60);
    }

    // Members are built in this order and destroyed in reverse. backend is given scene, and
    // controller and swipe are references to components created in it, so scene has to come before
    // all three.
    FreshSingletons fresh;
    Scene scene;
    HeadlessBackend backend{scene};
    RecordingController& controller = scene.CreateObject("Puzzle").AddComponent<RecordingController>();
    SwipeManager& swipe = scene.CreateObject("Swipe").AddComponent<SwipeManager>();
};

struct DensityCase {
    float reported;
    // 100 pixels * 80 / density, where a reported density of 10 or less is replaced by 200. So 400
    // gives 20, 160 gives 50, and 0 gives 100 * 80 / 200 = 40.
    float moveFor100Pixels;
};

TEST_F(SwipeFixture, TravelIsMeasuredInEightiethsOfAnInchByTheScreensDensity) {
    // The 10 and 10.5 rows sit on either side of the limit: exactly 10 still falls back to 200,
    // while 10.5 is used as reported and gives about 762.
    const DensityCase cases[] = {{0, 40},   {10, 40}, {-5, 40}, {10.5f, 100 * 80 / 10.5f},
                                 {400, 20}, {160, 50}};
    for (const auto& c : cases) {
        // The density is taken at the start of the swipe input, so every case needs its own scene
        // and a first frame of its own. This local hides the fixture's member of the same name,
        // and the fixture's own scene is not run here.
        Scene fresh;
        HeadlessBackend screen(fresh);
        auto& receiver = fresh.CreateObject("Puzzle").AddComponent<RecordingController>();
        auto& input = fresh.CreateObject("Swipe").AddComponent<SwipeManager>();
        input.Controller = &receiver;
        screen.SetScreen(1000, 1000, c.reported);
        screen.RunFrame(0.1f);
        EXPECT_FLOAT_EQ(PuzzleTestPeer::Dpi(input), c.reported > 10 ? c.reported : 200);
        screen.TouchDown({100, 100});
        screen.RunFrame(0.1f);
        // Travel goes along one axis at a time, 100 pixels right and then 100 down, so a mix-up of
        // x and y or a wrong sign shows up in the checks below.
        screen.TouchMove({200, 100});
        screen.RunFrame(0.1f);
        screen.TouchMove({200, 0});
        screen.RunFrame(0.1f);
        // Stops the test here if a move is lacking, because the lines below index the vector.
        ASSERT_EQ(receiver.moves.size(), 3u) << "density " << c.reported;
        EXPECT_EQ(receiver.moves[0], Vec2(0, 0)) << "the first contact sends a zero move";
        EXPECT_FLOAT_EQ(receiver.moves[1].x, c.moveFor100Pixels) << "density " << c.reported;
        EXPECT_FLOAT_EQ(receiver.moves[1].y, 0);
        EXPECT_FLOAT_EQ(receiver.moves[2].x, 0);
        EXPECT_FLOAT_EQ(receiver.moves[2].y, -c.moveFor100Pixels) << "downward travel is negative";
    }
}

struct ZoneCase {
    Vec2 start;
    bool followed;
};

TEST_F(SwipeFixture, AGestureIsFollowedOnlyIfItBeginsInTheLowerSeventyPercent) {
    // At a density of 80 one pixel is one unit of move, and 70 percent of 1000 puts the top of the
    // zone at y = 700, counted from the bottom of the screen.
    Begin(500, 1000, 80);
    // The edges belong to the zone: y = 700, x = 500 and the corner (0, 0) are followed, while
    // 701, 501, -1 and -0.5 are not.
    const ZoneCase cases[] = {
        {{250, 700}, true},  {{250, 701}, false}, {{0, 0}, true},     {{500, 350}, true},
        {{250, 999}, false}, {{501, 100}, false}, {{-1, 100}, false}, {{250, -0.5f}, false},
    };
    for (const auto& c : cases) {
        controller.calls.clear();
        backend.TouchDown(c.start);
        backend.RunFrame(0.1f);
        // Moving 300 down brings the starts at 701 and 999 to 401 and 699, inside the zone. They
        // must still send nothing, since the start alone decides.
        backend.TouchMove(c.start + Vec2(10, -300));
        backend.RunFrame(0.1f);
        // Lifts where the last move ended, so the release adds no travel and a followed gesture
        // gives exactly two moves and an end.
        backend.TouchUp(c.start + Vec2(10, -300));
        backend.RunFrame(0.1f);
        const auto expected =
            c.followed ? std::vector<std::string>{"move", "move", "end"} : std::vector<std::string>{};
        EXPECT_EQ(controller.calls, expected) << "from " << c.start.x << ", " << c.start.y;
    }
}

TEST_F(SwipeFixture, TheZoneFollowsAResizeOfTheWindow) {
    Begin(500, 1000, 80);
    // The swipe input started at 500 x 1000, where the zone was 700 high. Judged by that old size,
    // the starts at y = 1000, y = 351, x = 301 and x = 700 would come out the other way.
    const struct {
        glm::ivec2 screen;
        Vec2 start;
        bool followed;
    } cases[] = {
        {{500, 2000}, {250, 1000}, true},   // taller: 1400 pixels high now
        {{500, 2000}, {250, 1401}, false},  //
        {{500, 500}, {250, 351}, false},    // shorter: 350
        {{500, 500}, {250, 350}, true},     //
        {{300, 500}, {301, 100}, false},    // narrower: 300 wide
        {{800, 500}, {700, 100}, true},     // wider: 800
    };
    for (const auto& c : cases) {
        controller.calls.clear();
        // The resize and the press reach the swipe input in the same frame, so the press has to be
        // judged by the new size without a frame in between.
        backend.SetScreen(c.screen.x, c.screen.y, 80);
        backend.TouchDown(c.start);
        backend.RunFrame(0.1f);
        backend.TouchUp(c.start);
        backend.RunFrame(0.1f);
        // The finger does not travel here, so a followed gesture is the zero move of its first
        // contact and then the release.
        const auto expected =
            c.followed ? std::vector<std::string>{"move", "end"} : std::vector<std::string>{};
        EXPECT_EQ(controller.calls, expected)
            << c.screen.x << "x" << c.screen.y << " from " << c.start.x << ", " << c.start.y;
    }
    EXPECT_FLOAT_EQ(PuzzleTestPeer::Dpi(swipe), 80) << "the density stays";
}

TEST_F(SwipeFixture, AFingerThatBeganInTheZoneIsFollowedWhereverItGoes) {
    Begin(500, 1000, 80);
    backend.TouchDown({250, 650});
    backend.RunFrame(0.1f);
    // Leaves the zone through the top (950 is above 700), and the next move leaves the screen on
    // the right (600 is beyond 500). Both must still be sent.
    backend.TouchMove({250, 950});
    backend.RunFrame(0.1f);
    backend.TouchMove({600, 950});
    backend.RunFrame(0.1f);
    backend.TouchUp({600, 950});
    backend.RunFrame(0.1f);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"move", "move", "move", "end"}));
    // 950 - 650 = 300 up, then 600 - 250 = 350 to the right, at one unit a pixel.
    EXPECT_EQ(controller.moves[1], Vec2(0, 300));
    EXPECT_EQ(controller.moves[2], Vec2(350, 0));
}

TEST_F(SwipeFixture, AGestureBegunOverASelectedWidgetIsIgnoredToItsEnd) {
    Begin(500, 1000, 80);
    // The flag is set by hand, as this scene has no event system. It has to be up in the frame
    // that reads the press.
    InputOf(scene).SetUiElementSelected(true);
    backend.TouchDown({250, 100});
    backend.RunFrame(0.1f);
    // Cleared while the finger is still down: the refusal made at the press must hold for the rest
    // of the gesture, not just while the flag is up.
    InputOf(scene).SetUiElementSelected(false);
    backend.TouchMove({250, 200});
    backend.RunFrame(0.1f);
    backend.TouchUp({250, 200});
    backend.RunFrame(0.1f);
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_FALSE(PuzzleTestPeer::Following(swipe));

    // A widget selected after the gesture began does not stop it.
    backend.TouchDown({250, 100});
    backend.RunFrame(0.1f);
    InputOf(scene).SetUiElementSelected(true);
    backend.TouchMove({250, 150});
    backend.RunFrame(0.1f);
    backend.TouchUp({250, 150});
    backend.RunFrame(0.1f);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"move", "move", "end"}));
}

TEST_F(SwipeFixture, AStillFingerSendsNothingAndEachMoveIsTheTravelSinceTheLastReport) {
    Begin(500, 1000, 160);  // two pixels a unit
    backend.TouchDown({100, 100});
    backend.RunFrame(0.1f);
    // Three frames with the finger down and no travel must add nothing to the zero move of the
    // first contact.
    backend.RunFrames(3, 0.1f);
    EXPECT_EQ(controller.moves, std::vector<Vec2>{Vec2(0, 0)});
    backend.TouchMove({110, 100});
    backend.TouchMove({120, 90});  // two reports in one frame: one move of their sum
    backend.RunFrame(0.1f);
    backend.RunFrame(0.1f);
    backend.TouchMove({121, 96});
    backend.RunFrame(0.1f);
    // From (100, 100) to (120, 90) is 20 right and 10 down, halved to (10, -5). From there to
    // (121, 96) is 1 and 6, halved to (0.5, 3).
    EXPECT_EQ(controller.moves, (std::vector<Vec2>{Vec2(0, 0), Vec2(10, -5), Vec2(0.5f, 3)}));
    EXPECT_EQ(controller.calls.back(), "move") << "no release while the finger is down";
}

TEST_F(SwipeFixture, ACancelledTouchEndsTheGestureWithARelease) {
    Begin(500, 1000, 80);
    backend.TouchDown({100, 100});
    backend.RunFrame(0.1f);
    backend.TouchMove({120, 100});
    backend.RunFrame(0.1f);
    // A cancel has to reach the controller as the same "end" that a lift gives, otherwise the
    // controller would be left in the middle of a touch.
    backend.TouchCancel({120, 100});
    backend.RunFrame(0.1f);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"move", "move", "end"}));
    EXPECT_FALSE(PuzzleTestPeer::Following(swipe));
}

TEST_F(SwipeFixture, WhileSwipeIsDisabledNoTouchIsRead) {
    Begin(500, 1000, 80);
    swipe.SetSwipeEnable(false);
    backend.TouchDown({100, 100});
    backend.RunFrame(0.1f);
    backend.TouchMove({150, 100});
    backend.RunFrame(0.1f);
    EXPECT_FALSE(PuzzleTestPeer::Following(swipe)) << "the touch was not even looked at";
    swipe.SetSwipeEnable(true);
    // The finger is still down and now travels with the input on again, yet without its press
    // having been read it must not start a gesture, and its lift must not send an "end".
    backend.TouchMove({160, 100});
    backend.RunFrame(0.1f);
    backend.TouchUp({160, 100});
    backend.RunFrame(0.1f);
    EXPECT_TRUE(controller.calls.empty()) << "its Began was never seen";
}

TEST_F(SwipeFixture, AQuickReTapEndsTheGestureAndTheNewPressIsTestedAfresh) {
    Begin(500, 1000, 80);
    // A lift and a press within one frame, the second press outside the zone: the first gesture ends
    // with its release and the jump to the new press is never sent as a move.
    backend.TouchDown({100, 100});
    backend.RunFrame(0.1f);
    backend.TouchMove({150, 100});
    backend.RunFrame(0.1f);
    backend.TouchUp({150, 100});
    backend.TouchDown({400, 950});
    // Several frames, so the check holds whether the lift and the new press are read in one frame
    // or in successive ones.
    backend.RunFrames(3, 0.1f);
    backend.TouchMove({400, 900});
    backend.RunFrame(0.1f);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"move", "move", "end"}));
    // Had the new press been taken for the old finger, a third move of (250, 850) would be here,
    // the jump from (150, 100) to (400, 950).
    EXPECT_EQ(controller.moves, (std::vector<Vec2>{Vec2(0, 0), Vec2(50, 0)}));
    // Lifts the refused finger so that the second half starts with no touch down.
    backend.TouchUp({400, 900});
    backend.RunFrame(0.1f);

    // The same inside the zone: a release, then a new gesture from the new press.
    controller.calls.clear();
    controller.moves.clear();
    backend.TouchDown({100, 100});
    backend.RunFrame(0.1f);
    backend.TouchUp({100, 100});
    backend.TouchDown({400, 600});
    backend.RunFrames(3, 0.1f);
    backend.TouchMove({410, 600});
    backend.RunFrame(0.1f);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"move", "end", "move", "move"}));
    // The second zero move is the first contact of the new gesture; it stands where a jump of
    // (300, 500) would otherwise be. The last move is measured from the new press: 410 - 400 = 10.
    EXPECT_EQ(controller.moves, (std::vector<Vec2>{Vec2(0, 0), Vec2(0, 0), Vec2(10, 0)}));
}

struct SwitchOff {
    const char* what;
    // Called with false to cut the gesture off and with true to restore the input. The lambdas
    // below capture nothing, so they convert to this plain pointer.
    void (*set)(SwipeManager&, bool on);
};

TEST_F(SwipeFixture, AGestureCutOffBySwitchingTheInputOffLeavesNothingBehind) {
    const SwitchOff ways[] = {
        {"component disabled", [](SwipeManager& s, bool on) { s.SetEnabled(on); }},
        {"object switched off", [](SwipeManager& s, bool on) { s.Object().SetActive(on); }},
        {"swipe disabled", [](SwipeManager& s, bool on) { s.SetSwipeEnable(on); }},
    };
    // All the ways run on the same swipe input, so each one also has to leave it fit for the next
    // round.
    Begin(500, 1000, 80);
    for (const SwitchOff& way : ways) {
        controller.calls.clear();
        controller.moves.clear();
        backend.TouchDown({100, 100});
        backend.RunFrame(0.1f);
        backend.TouchMove({120, 100});
        backend.RunFrame(0.1f);
        way.set(swipe, false);
        // No frame runs between the switch and this check, so the gesture has to be dropped by the
        // switch itself and not at the next update.
        EXPECT_FALSE(PuzzleTestPeer::Following(swipe)) << way.what;
        backend.TouchUp({120, 100});
        backend.RunFrame(0.1f);
        // A finger that went down while the input was off is not followed once it is on again.
        backend.TouchDown({300, 300});
        backend.RunFrame(0.1f);
        way.set(swipe, true);
        backend.TouchMove({350, 300});
        backend.RunFrame(0.1f);
        backend.TouchUp({350, 300});
        backend.RunFrame(0.1f);
        // Nor is one that begins outside the zone.
        backend.TouchDown({250, 900});
        backend.RunFrame(0.1f);
        backend.TouchMove({250, 800});
        backend.RunFrame(0.1f);
        backend.TouchUp({250, 800});
        backend.RunFrame(0.1f);
        // The two moves come from before the cut. There is no "end": neither switching off nor the
        // later lift sends a release, and the two later fingers add nothing.
        EXPECT_EQ(controller.calls, (std::vector<std::string>{"move", "move"})) << way.what;
        EXPECT_FALSE(PuzzleTestPeer::Following(swipe)) << way.what;
    }
}

struct SceneOrder {
    const char* what;
    std::vector<const char*> objects;  // top-level objects in scene order
};

TEST(SwipeOverWidgets, APressOnAButtonInTheZoneNeverTurnsWhateverTheSceneOrder) {
    const SceneOrder orders[] = {
        {"event system, button, swipe", {"EventSystem", "Canvas", "Swipe"}},
        {"event system, swipe, button", {"EventSystem", "Swipe", "Canvas"}},
        {"swipe, button, event system", {"Swipe", "Canvas", "EventSystem"}},
        {"button, swipe, event system", {"Canvas", "Swipe", "EventSystem"}},
    };
    for (const SceneOrder& order : orders) {
        FreshSingletons fresh;
        Scene scene;
        HeadlessBackend backend(scene);
        backend.SetScreen(1000, 1000, 80);
        auto& controller = scene.CreateObject("Puzzle").AddComponent<RecordingController>();
        int clicks = 0;
        // A std::string, so that the comparisons below look at the text and not at the pointers
        // held in the list.
        for (const std::string name : order.objects) {
            SceneObject& object = scene.CreateObject(name);
            if (name == "EventSystem") {
                object.AddComponent<EventSystem>();
            } else if (name == "Swipe") {
                object.AddComponent<SwipeManager>().Controller = &controller;
            } else {
                object.AddComponent<Canvas>().referenceResolution = {1000, 1000};
                // 200 × 100 pixels around (500, 300), well inside the swipe zone.
                SceneObject& buttonObject = scene.CreateObject("Button", &object);
                auto& rect = buttonObject.AddComponent<RectTransform>();
                // Both anchors are the same point, 0.5 and 0.3 of 1000, so the size delta is the
                // full size of the button: x from 400 to 600 and y from 250 to 350.
                rect.SetAnchors({0.5f, 0.3f}, {0.5f, 0.3f});
                rect.SetSizeDelta({200, 100});
                buttonObject.AddComponent<Image>();
                buttonObject.AddComponent<Button>().onClick.AddListener([&clicks] { ++clicks; });
            }
        }
        // One frame without a touch, so that the components have started before the press arrives.
        backend.RunFrame(0.1f);

        backend.TouchDown({500, 300});
        backend.RunFrame(0.1f);
        // Here the event system raises the flag that an earlier test sets by hand. The press must
        // be refused even where the swipe object stands before the event system in the scene.
        EXPECT_TRUE(InputOf(scene).UiElementSelected()) << order.what;
        // Still on the button, so the lift counts as a click, while the travel of (20, 10) would
        // have been sent as a move if the press had been followed.
        backend.TouchMove({520, 310});
        backend.RunFrame(0.1f);
        backend.TouchUp({520, 310});
        backend.RunFrame(0.1f);
        EXPECT_EQ(clicks, 1) << order.what;
        EXPECT_TRUE(controller.calls.empty()) << order.what << ": the press on the button turned the body";

        // Beside the button a press is a swipe.
        backend.TouchDown({100, 300});
        backend.RunFrame(0.1f);
        backend.TouchMove({140, 300});
        backend.RunFrame(0.1f);
        backend.TouchUp({140, 300});
        backend.RunFrame(0.1f);
        EXPECT_EQ(controller.calls, (std::vector<std::string>{"move", "move", "end"})) << order.what;
        EXPECT_EQ(clicks, 1) << order.what;
    }
}

TEST_F(SwipeFixture, OneFingerOnlyAndNothingFailsWithoutAController) {
    Begin(500, 1000, 80);
    EXPECT_FALSE(InputOf(scene).MultiTouchEnabled());
    backend.TouchDown({100, 100}, 1);
    backend.TouchDown({300, 300}, 2);
    backend.RunFrame(0.1f);
    // Finger 1 stays still and finger 2 travels 100 up, so a move with any travel in it could come
    // only from the second finger.
    backend.TouchMove({300, 400}, 2);
    backend.RunFrame(0.1f);
    EXPECT_EQ(controller.moves, std::vector<Vec2>{Vec2(0, 0)}) << "the second finger is not followed";

    // Taken away in the middle of a gesture: the travel and the release that follow have no
    // receiver and must pass without a crash, leaving the one call from before.
    swipe.Controller = nullptr;
    backend.TouchMove({200, 100}, 1);
    backend.RunFrame(0.1f);
    backend.TouchUp({200, 100}, 1);
    backend.RunFrame(0.1f);
    EXPECT_EQ(controller.calls.size(), 1u);
}

}  // namespace
}  // namespace ts::puzzletest
