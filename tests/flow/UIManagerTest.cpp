// The game flow's screens in the small scene of FlowSceneKit.h: the first run's tutorial, the menu
// of a later run, Hint and Help after their delays, what a solve or Back takes away, a closed stage's
// message and the save when the game goes to the background.
#include <gtest/gtest.h>

#include <string>

#include "flow/FlowSceneKit.h"
#include "look/LocalizationManager.h"
#include "platform/ui/Image.h"
#include "puzzle/PuzzleObject.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts::flowscene {
namespace {

// Build(false) sets up a run whose tutorial is still to play; the tests below that pass true start
// on the menu. Buttons() gives one letter for each button that shows, in the order Back, Next,
// Share, Hint, Help (B, N, S, H, E), and a dash for a hidden one, so "-NS--" is Next and Share
// alone.
TEST_F(FlowTest, AFirstRunPlaysTheTutorialThenNextLeadsToTheMenu) {
    SavedGame::Shared().LoadGame(60);
    Build(false);
    Frame();
    EXPECT_EQ(Buttons(), "-----");
    EXPECT_TRUE(launch->IsWork()) << "the launch panel fades off the tutorial";
    EXPECT_FALSE(menuObject->ActiveSelf());
    EXPECT_TRUE(swipePrompt->ActiveSelf());
    EXPECT_EQ(Bodies(), 1);
    EXPECT_EQ(controller->GetPuzzleNum(), 0);
    EXPECT_FALSE(helpPrompt->ActiveSelf());

    Run(1.0f);
    EXPECT_TRUE(helpPrompt->ActiveSelf()) << "the help object shows one second into the tutorial";
    controller->TouchMove({5, 0});  // turning the body does not hide it while the tutorial is to play
    Frame();
    EXPECT_TRUE(helpPrompt->ActiveSelf());
    EXPECT_EQ(Buttons(), "-----");

    // The three checks after the solve come with no Run() between, so the flag and both prompts
    // must have changed before the second that brings Next and Share. GetTutorial() is true while
    // the tutorial is still to play.
    SolveNow();
    EXPECT_FALSE(SavedGame::Shared().GetTutorial()) << "the tutorial counts as played before the roll";
    EXPECT_FALSE(helpPrompt->ActiveSelf());
    EXPECT_FALSE(swipePrompt->ActiveSelf());
    Run(1.0f);
    EXPECT_EQ(Buttons(), "-NS--");

    Frame();  // Next wakes in the frame after it is shown
    next->Click();
    // The menu takes the puzzle's place about a second after the click: 0.9 s falls short of it,
    // and 0.9 + 0.15 = 1.05 s is past it.
    Run(0.9f);
    EXPECT_FALSE(menuObject->ActiveSelf()) << "the swap waits for the curtain";
    Run(0.15f);
    EXPECT_TRUE(menuObject->ActiveSelf());
    EXPECT_EQ(Buttons(), "-----");
    EXPECT_EQ(Bodies(), 0);
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(0));
}

TEST_F(FlowTest, ALaterRunStartsOnTheMenuAndFadesTheLaunchPanelOut) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    menuObject->SetActive(false);  // whatever the scene left showing, the flow decides
    Frame();
    EXPECT_TRUE(menuObject->ActiveSelf());
    EXPECT_FALSE(HintShown()) << "the hint picture starts hidden";
    EXPECT_EQ(Bodies(), 0);
    EXPECT_EQ(Buttons(), "-----");
    EXPECT_FALSE(swipePrompt->ActiveSelf());
    EXPECT_TRUE(launch->IsWork());
    EXPECT_TRUE(alert->Object().ActiveSelf()) << "the flow switches the pop alert on";
}

TEST_F(FlowTest, HintAndHelpComeAfterTheirDelaysAndHelpReturnsAfterTheNextTurn) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    flow->StartPuzzle(5);
    EXPECT_TRUE(curtain->IsWork());
    Run(1.0f);
    EXPECT_EQ(controller->GetPuzzleNum(), 5);
    EXPECT_EQ(Buttons(), "B----");
    EXPECT_NE(hintController->HintImage->sprite, nullptr) << "the puzzle's silhouette, ready behind Hint";
    EXPECT_FALSE(HintShown());
    EXPECT_TRUE(swipePrompt->ActiveSelf());
    EXPECT_FALSE(menuObject->ActiveSelf());

    // The puzzle is built about a second after StartPuzzle(), so the first Run(1.0f) uses up the
    // curtain's time and the delay counts from here. The two steps stop 0.05 s short of the delay
    // and 0.05 s past it, which pins the reveal to a tenth of a second.
    Run(flow->DelayHintButton - 0.05f);
    EXPECT_EQ(Buttons(), "B----");
    Run(0.1f);
    EXPECT_EQ(Buttons(), "B--H-") << "Hint shows DelayHintButton seconds after the build";
    EXPECT_FALSE(swipePrompt->ActiveSelf());

    Run(30);
    EXPECT_EQ(Buttons(), "B--H-") << "Help never shows before the hint is used";
    hint->Click();
    EXPECT_EQ(Buttons(), "B----");
    EXPECT_TRUE(HintShown());
    // Help's delay counts from the press of Hint, not from the build, so the 30 seconds above take
    // nothing off it.
    Run(flow->DelayHelpButton + 0.05f);
    EXPECT_EQ(Buttons(), "B---E");

    // Taken before the click, since Help turns the body over the following frames and the
    // comparison needs the rotation it started from.
    const Quat turnedBefore = scene.FindComponent<PuzzleObject>()->GetTransform().Rotation();
    help->Click();
    EXPECT_EQ(Buttons(), "B----");
    Run(0.95f);
    EXPECT_NE(scene.FindComponent<PuzzleObject>()->GetTransform().Rotation(), turnedBefore)
        << "Help turns the body";
    EXPECT_FALSE(helpPrompt->ActiveSelf()) << "the help prompt comes a second after Help, not before";
    Run(0.1f);
    EXPECT_TRUE(helpPrompt->ActiveSelf());
    // Even a move of zero length counts as a turn here. The new Help delay starts at this call,
    // while the prompt is still up.
    controller->TouchMove({0, 0});  // a turn hides the help object and re-arms Help
    EXPECT_FALSE(helpPrompt->ActiveSelf());
    Run(flow->DelayHelpButton - 0.1f);
    EXPECT_EQ(Buttons(), "B----");
    // Help is due DelayHelpButton after the first turn. The two runs add up to 0.1 s past that,
    // but only 0.2 s after this second turn, so Help would still be hidden if this turn had
    // started the delay again.
    controller->TouchMove({1, 0});  // turns while the help object is hidden change nothing
    Run(0.2f);
    EXPECT_EQ(Buttons(), "B---E");
}

// Leaves two puzzles at different points: the first before Hint has shown, the second just after
// Hint is pressed, when it is Help that is waiting. Between them, the second puzzle must still get
// its own Hint.
TEST_F(FlowTest, BackCancelsEveryPendingRevealAndTheNextPuzzleArmsItsOwn) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    flow->StartPuzzle(3);
    Run(3);
    back->Click();
    Run(1.05f);
    EXPECT_TRUE(menuObject->ActiveSelf());
    EXPECT_EQ(Bodies(), 0);
    Run(10);
    EXPECT_EQ(Buttons(), "-----") << "the Hint reveal of the left puzzle never fires";

    // The delay must count from this puzzle's own build: about 1 s for the curtain plus the delay,
    // checked 0.1 s before and 0.1 s after.
    flow->StartPuzzle(4);
    Run(1.0f + flow->DelayHintButton - 0.1f);
    EXPECT_EQ(Buttons(), "B----");
    Run(0.2f);
    EXPECT_EQ(Buttons(), "B--H-");
    hint->Click();
    back->Click();  // with the Help reveal pending
    // Long enough for both the swap to the menu and the moment Help would have come, counted from
    // the press of Hint just before Back.
    Run(1.05f + flow->DelayHelpButton);
    EXPECT_EQ(Buttons(), "-----");
}

TEST_F(FlowTest, BackWithinTheSecondAfterHelpShowsNoHelpObjectOverTheMenu) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    flow->StartPuzzle(2);
    Run(1.0f + flow->DelayHintButton + 0.05f);
    hint->Click();
    Run(flow->DelayHelpButton + 0.05f);
    help->Click();
    // Half of the second that the help prompt waits after Help. The two seconds after Back run to
    // 2.5 s after the press, well past the time the prompt was due.
    Run(0.5f);
    back->Click();
    Run(2);
    EXPECT_TRUE(menuObject->ActiveSelf());
    EXPECT_FALSE(helpPrompt->ActiveSelf());
}

TEST_F(FlowTest, SolvingWithRevealsPendingShowsOnlyNextAndShare) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    flow->StartPuzzle(1);
    Run(1.0f);
    OpenTouch();
    SolveNow();
    EXPECT_EQ(Buttons(), "-----");
    Run(20);
    EXPECT_EQ(Buttons(), "-NS--");
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(1));
}

TEST_F(FlowTest, ASolveWithTheHelpRevealPendingNeverBringsHelpOntoTheSolvedScreen) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    flow->StartPuzzle(1);
    Run(1.0f + flow->DelayHintButton + 0.1f);
    ASSERT_EQ(Buttons(), "B--H-");
    flow->PressHint();  // the Help reveal is armed, DelayHelpButton seconds away
    Run(1.0f);
    SolveNow();
    // With the second before the solve, this reaches DelayHelpButton + 3 seconds after the press
    // of Hint, so the reveal's time has passed when the buttons are read.
    Run(flow->DelayHelpButton + 2);
    EXPECT_EQ(Buttons(), "-NS--") << "the pending Help reveal went with the solve";
}

// Whatever the puzzle screen shows when the puzzle is solved or left, the solved screen shows only
// Next and Share, and the menu nothing of the puzzle screen.
struct ScreenState {
    // Becomes part of the test's name, so it must be letters and digits only and differ between
    // screens.
    const char* name;
    int hintPresses;  // -1: the swipe prompt up, before Hint; 0: Hint showing; 1: the hint picture, then Help
    bool helpPressed;  // Help pressed and its prompt up
};
struct ScreenAndWay {
    ScreenState screen;
    bool solve;  // else Back
};
// Each case first brings the screen up by the same presses a player makes, then solves or goes
// back.
class LeavingThePuzzleScreen : public FlowTest, public ::testing::WithParamInterface<ScreenAndWay> {};

// The steps build on each other: Help can be pressed only once it shows, and it shows only after
// Hint is used, so helpPressed needs hintPresses above 0. For {1, true} the test waits for Hint,
// clicks it, waits for Help, clicks that and waits 1.5 s for the prompt, which comes after one.
TEST_P(LeavingThePuzzleScreen, TakesEverythingOfItAway) {
    const ScreenAndWay& c = GetParam();
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    flow->StartPuzzle(1);
    if (c.screen.hintPresses < 0) {
        Run(1.0f);
        OpenTouch();
        ASSERT_TRUE(swipePrompt->ActiveSelf());
    } else {
        Run(1.0f + flow->DelayHintButton + 0.1f);
        ASSERT_EQ(Buttons(), "B--H-");
    }
    if (c.screen.hintPresses > 0) {
        hint->Click();
        Run(flow->DelayHelpButton + 0.1f);
        ASSERT_EQ(Buttons(), "B---E");
        ASSERT_TRUE(HintShown());
    }
    if (c.screen.helpPressed) {
        help->Click();
        Run(1.5f);
        ASSERT_TRUE(helpPrompt->ActiveSelf());
    }
    if (c.solve) {
        SolveNow();
        Run(3);
        EXPECT_EQ(Buttons(), "-NS--");
    } else {
        back->Click();
        // The menu is in place after about 1 s; the rest leaves time for anything still pending to
        // show itself over it.
        Run(2.1f);
        EXPECT_EQ(Buttons(), "-----");
        EXPECT_TRUE(menuObject->ActiveSelf());
    }
    EXPECT_FALSE(HintShown()) << "the hint picture";
    EXPECT_FALSE(helpPrompt->ActiveSelf()) << "the help prompt";
    EXPECT_FALSE(swipePrompt->ActiveSelf()) << "the swipe prompt";
}

constexpr ScreenState kSwipePromptUp{"SwipePromptUp", -1, false};
constexpr ScreenState kHintShowing{"HintShowing", 0, false};
constexpr ScreenState kHelpShowing{"HintPictureAndHelpShowing", 1, false};
constexpr ScreenState kHelpPromptUp{"HelpPromptUp", 1, true};
// Four screens, each left in both ways, make eight cases. A new ScreenState needs two entries
// here, one with true and one with false.
INSTANTIATE_TEST_SUITE_P(
    Screens, LeavingThePuzzleScreen,
    ::testing::Values(ScreenAndWay{kSwipePromptUp, true}, ScreenAndWay{kHintShowing, true},
                      ScreenAndWay{kHelpShowing, true}, ScreenAndWay{kHelpPromptUp, true},
                      ScreenAndWay{kSwipePromptUp, false}, ScreenAndWay{kHintShowing, false},
                      ScreenAndWay{kHelpShowing, false}, ScreenAndWay{kHelpPromptUp, false}),
    [](const auto& info) {
        // The std::string is needed because two plain literals cannot be added. The names come out
        // like SolvedWithHintShowing and BackWithHelpPromptUp.
        return std::string(info.param.solve ? "Solved" : "Back") + "With" + info.param.screen.name;
    });

TEST_F(FlowTest, AClosedStageSaysHowManyMorePuzzlesOpenIt) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    flow->ShowPopAlertNeedCompletePuzzles(3);
    // The expected text is put together from the same table the game reads, so the test holds in
    // whichever language is loaded.
    const LocalizationManager& words = LocalizationManager::Shared();
    EXPECT_EQ(alertLabel->text, words.GetText("NeedOpenPuzzles1") + " 3 " + words.GetText("NeedOpenPuzzles2"));
}

// The parameter is how the game goes to the background: true for a pause, false for a loss of
// focus.
class BackgroundSave : public FlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BackgroundSave, SavesTheSolvedPuzzles) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    SavedGame::Shared().SetCompletePuzzle(9);
    // Completing a puzzle changes only the game in memory. Finding 0 in the store here proves that
    // the 1 below was written by going to the background.
    EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Puzzle(9), 0), 0);
    if (GetParam())
        backend.Pause(true);
    else
        backend.Focus(false);
    Frame();
    EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Puzzle(9), 0), 1);
}

INSTANTIATE_TEST_SUITE_P(FocusLossOrPause, BackgroundSave, ::testing::Bool());

}  // namespace
}  // namespace ts::flowscene
