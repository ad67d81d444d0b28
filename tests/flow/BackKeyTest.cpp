// The device back key: Back on the puzzle screen, a two-press quit elsewhere, and nothing at all while
// the launch panel or the curtain between menu and puzzle fades.
#include <gtest/gtest.h>

#include <string>

#include "flow/FlowSceneKit.h"
#include "platform/ui/Image.h"

namespace ts::flowscene {
namespace {

// The back key on the menu: a second press quits in any of the 59 frames after the first.
struct BackPresses {
    int framesBetween;
    bool quits;
};
class BackKeyWindow : public FlowTest, public ::testing::WithParamInterface<BackPresses> {};

TEST_P(BackKeyWindow, ASecondPressQuitsOnlyWithinTheWindow) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Run(1.0f);  // past the launch panel's fade
    backend.PressKey(Key::Escape);
    Frame();
    EXPECT_FALSE(scene.QuitRequested());
    for (int i = 1; i < GetParam().framesBetween; ++i) Frame();
    backend.PressKey(Key::Escape);
    Frame();
    EXPECT_EQ(scene.QuitRequested(), GetParam().quits);
}

INSTANTIATE_TEST_SUITE_P(Frames, BackKeyWindow,
                         ::testing::Values(BackPresses{1, true}, BackPresses{30, true}, BackPresses{59, true},
                                           BackPresses{60, false}, BackPresses{200, false}));

TEST_F(FlowTest, TheBackKeyIsBackOnThePuzzleScreenAndIgnoredWhileACurtainFades) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    backend.PressKey(Key::Escape);  // the launch panel still fades: dropped, not counted
    Frame();
    ASSERT_TRUE(launch->IsWork());
    backend.PressKey(Key::Escape);  // a second press in the same fade: still not a quit
    Frame();
    EXPECT_FALSE(scene.QuitRequested()) << "presses while the launch panel fades are dropped";
    Run(1.0f);
    backend.PressKey(Key::Escape);
    Frame();
    EXPECT_FALSE(scene.QuitRequested()) << "the press during the fade did not count toward quitting";

    Run(2);
    flow->StartPuzzle(6);
    Run(0.5f);
    backend.PressKey(Key::Escape);  // the curtain fades in
    Frame();
    Run(0.6f);
    EXPECT_EQ(Buttons(), "B----");
    Run(1.0f);  // the curtain has faded out again
    backend.PressKey(Key::Escape);
    Frame();
    EXPECT_TRUE(curtain->IsWork()) << "on the puzzle screen the back key is Back";
    Run(1.05f);
    EXPECT_TRUE(menuObject->ActiveSelf());
    EXPECT_FALSE(scene.QuitRequested());
}

// The back key while the curtain between menu and puzzle falls or lifts, in either direction: two
// presses neither quit, nor go back, nor start the curtain over.
struct CurtainMoment {
    const char* name;
    bool toMenu;  // from a puzzle back to the menu, else from the menu to puzzle 6
    float after;  // seconds after the move began: under 1 the curtain falls, over 1 it lifts
};
class BackKeyWhileTheCurtainFades : public FlowTest, public ::testing::WithParamInterface<CurtainMoment> {
protected:
    float CurtainAlpha() const { return curtain->Object().GetComponent<Image>()->color.a; }
};

TEST_P(BackKeyWhileTheCurtainFades, TwoPressesChangeNothing) {
    const CurtainMoment& moment = GetParam();
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Run(1.0f);  // past the launch panel's fade
    flow->StartPuzzle(6);
    if (moment.toMenu) {
        Run(2.1f);
        ASSERT_EQ(Buttons(), "B----");
        ASSERT_FALSE(curtain->IsWork());
        back->Click();
    }
    Run(moment.after);
    ASSERT_TRUE(curtain->IsWork());
    const bool falling = moment.after < 1;
    const float before = CurtainAlpha();
    backend.PressKey(Key::Escape);
    Frame();
    backend.PressKey(Key::Escape);
    Frame();
    EXPECT_FALSE(scene.QuitRequested());
    if (falling)
        EXPECT_GT(CurtainAlpha(), before) << "the curtain falls on";
    else
        EXPECT_LT(CurtainAlpha(), before) << "the curtain lifts on";
    Run(2);
    EXPECT_FALSE(curtain->IsWork()) << "one fall and one lift, not started over";
    EXPECT_EQ(menuObject->ActiveSelf(), moment.toMenu);
    EXPECT_EQ(Bodies(), moment.toMenu ? 0 : 1);
    EXPECT_FALSE(scene.QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(Moments, BackKeyWhileTheCurtainFades,
                         ::testing::Values(CurtainMoment{"FallingForAPuzzle", false, 0.3f},
                                           CurtainMoment{"LiftingOffThePuzzle", false, 1.4f},
                                           CurtainMoment{"FallingForTheMenu", true, 0.3f},
                                           CurtainMoment{"LiftingOffTheMenu", true, 1.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts::flowscene
