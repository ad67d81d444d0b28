// The game flow in a small scene made in code: the five buttons, the two prompts, the launch panel and
// the curtain, the pop alert, the hint, a menu without tiles and the puzzle controller on the shipped
// puzzles. Time runs in fixed frames of 1/60 s; a puzzle is solved by a finger move near its solution.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "flow/FadeAnimation.h"
#include "flow/HintController.h"
#include "flow/PopAlert.h"
#include "flow/UIManager.h"
#include "look/LocalizationManager.h"
#include "look/SoundManager.h"
#include "menu/MainScrollView.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Material.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts {
namespace {

constexpr float kStep = 1.0f / 60;

struct Fresh {
    Fresh() {
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "flow-test");
        Resources::Shared().SetRoot(std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets");
    }
    ~Fresh() { Singletons::ResetAll(); }
};

class FlowTest : public ::testing::Test {
protected:
    // Builds the scene; the flow starts in the first frame (Run).
    void Build(bool tutorialPlayed) {
        if (tutorialPlayed) SavedGame::Shared().SetTutorial();
        scene.BeginLoading();
        SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        menuObject = &Element(canvas, "Menu");
        menu = &menuObject->AddComponent<MainScrollView>();
        menu->CountItems = 60;  // its wake-up loads the saved game for this many puzzles
        back = &MakeButton(canvas, "Back");
        next = &MakeButton(canvas, "Next");
        share = &MakeButton(canvas, "Share");
        hint = &MakeButton(canvas, "Hint");
        help = &MakeButton(canvas, "Help");
        swipePrompt = &Element(canvas, "SwipePrompt");
        helpPrompt = &Element(canvas, "HelpPrompt");
        helpPrompt->SetActive(false);
        SceneObject& hintImage = Element(canvas, "HintImage");
        hintImage.AddComponent<Image>();
        SceneObject& alertObject = Element(canvas, "PopAlert");
        alertObject.AddComponent<Image>();
        alertObject.SetActive(false);
        SceneObject& alertText = Element(alertObject, "Text");
        alertLabel = &alertText.AddComponent<Text>();
        alert = &alertObject.AddComponent<PopAlert>();
        alert->TextView = alertLabel;
        curtain = &Panel(canvas, "Curtain", 0);
        launch = &Panel(canvas, "LaunchPanel", 1);

        SceneObject& puzzle = scene.CreateObject("Puzzle");
        controller = &puzzle.AddComponent<PuzzleController>();
        controller->ObjectsMaterial = std::make_shared<Material>();
        controller->TimeHelp = 0.5f;

        SceneObject& flowObject = scene.CreateObject("Flow");
        hintController = &flowObject.AddComponent<HintController>();
        hintController->HintImage = hintImage.GetComponent<Image>();
        flow = &flowObject.AddComponent<UIManager>();
        flow->Back = back;
        flow->Next = next;
        flow->Share = share;
        flow->Hint = hint;
        flow->Help = help;
        flow->StartAppPanel = launch;
        flow->MenuToGamePanel = curtain;
        flow->ScrollView = menu;
        flow->Controller = controller;
        flow->PopAlertView = alert;
        flow->_360Object = swipePrompt;
        flow->HelpObject = helpPrompt;
        flow->hintController = hintController;
        controller->uiManager = flow;
        scene.EndLoading();
    }

    SceneObject& Element(SceneObject& parent, std::string name) {
        SceneObject& object = scene.CreateObject(std::move(name), &parent);
        object.AddComponent<RectTransform>();
        return object;
    }
    Button& MakeButton(SceneObject& parent, std::string name) {
        SceneObject& object = Element(parent, std::move(name));
        object.AddComponent<Image>();
        return object.AddComponent<Button>();
    }
    FadeAnimation& Panel(SceneObject& parent, std::string name, float alpha) {
        SceneObject& object = Element(parent, std::move(name));
        object.AddComponent<Image>().color = {0.2f, 0.3f, 0.5f, alpha};
        return object.AddComponent<FadeAnimation>();
    }

    void Run(float seconds) { backend.RunFor(seconds, kStep); }
    void Frame() { backend.RunFrame(kStep); }

    // Turns the current body to a few degrees off its solution and solves it with one finger move.
    void SolveNow() {
        PuzzleObject* body = scene.FindComponent<PuzzleObject>();
        ASSERT_NE(body, nullptr);
        body->GetTransform().SetEulerAngles({0, 1, 0});
        controller->TouchMove({0, 0});
    }
    // Waits out the creation time so that touch is open.
    void OpenTouch() { Run(1.05f); }

    static bool Shown(const Component* c) { return c->Object().ActiveSelf(); }
    bool HintShown() const { return hintController->HintImage->Object().ActiveSelf(); }
    int Bodies() const {
        int count = 0;
        for (std::size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.Root(i).GetComponent<PuzzleObject>() && !scene.Root(i).DestroyPending()) ++count;
        return count;
    }
    // The five buttons as shown now: B(ack) N(ext) S(hare) H(int) E (hElp), '-' for hidden.
    std::string Buttons() const {
        std::string s;
        s += Shown(back) ? 'B' : '-';
        s += Shown(next) ? 'N' : '-';
        s += Shown(share) ? 'S' : '-';
        s += Shown(hint) ? 'H' : '-';
        s += Shown(help) ? 'E' : '-';
        return s;
    }

    Fresh fresh;
    Scene scene{3};
    HeadlessBackend backend{scene};
    SceneObject* menuObject = nullptr;
    MainScrollView* menu = nullptr;
    Button *back = nullptr, *next = nullptr, *share = nullptr, *hint = nullptr, *help = nullptr;
    SceneObject* swipePrompt = nullptr;
    SceneObject* helpPrompt = nullptr;
    PopAlert* alert = nullptr;
    Text* alertLabel = nullptr;
    FadeAnimation* curtain = nullptr;
    FadeAnimation* launch = nullptr;
    PuzzleController* controller = nullptr;
    HintController* hintController = nullptr;
    UIManager* flow = nullptr;
};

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

    SolveNow();
    EXPECT_FALSE(SavedGame::Shared().GetTutorial()) << "the tutorial counts as played before the roll";
    EXPECT_FALSE(helpPrompt->ActiveSelf());
    EXPECT_FALSE(swipePrompt->ActiveSelf());
    Run(1.0f);
    EXPECT_EQ(Buttons(), "-NS--");

    Frame();  // Next wakes in the frame after it is shown
    next->Click();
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
    Run(flow->DelayHelpButton + 0.05f);
    EXPECT_EQ(Buttons(), "B---E");

    const Quat turnedBefore = scene.FindComponent<PuzzleObject>()->GetTransform().Rotation();
    help->Click();
    EXPECT_EQ(Buttons(), "B----");
    Run(0.95f);
    EXPECT_NE(scene.FindComponent<PuzzleObject>()->GetTransform().Rotation(), turnedBefore)
        << "Help turns the body";
    EXPECT_FALSE(helpPrompt->ActiveSelf()) << "the help prompt comes a second after Help, not before";
    Run(0.1f);
    EXPECT_TRUE(helpPrompt->ActiveSelf());
    controller->TouchMove({0, 0});  // a turn hides the help object and re-arms Help
    EXPECT_FALSE(helpPrompt->ActiveSelf());
    Run(flow->DelayHelpButton - 0.1f);
    EXPECT_EQ(Buttons(), "B----");
    controller->TouchMove({1, 0});  // turns while the help object is hidden change nothing
    Run(0.2f);
    EXPECT_EQ(Buttons(), "B---E");
}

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

    flow->StartPuzzle(4);
    Run(1.0f + flow->DelayHintButton - 0.1f);
    EXPECT_EQ(Buttons(), "B----");
    Run(0.2f);
    EXPECT_EQ(Buttons(), "B--H-");
    hint->Click();
    back->Click();  // with the Help reveal pending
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
    Run(flow->DelayHelpButton + 2);
    EXPECT_EQ(Buttons(), "-NS--") << "the pending Help reveal went with the solve";
}

// Whatever the puzzle screen shows when the puzzle is solved or left, the solved screen shows only
// Next and Share, and the menu nothing of the puzzle screen.
struct ScreenState {
    const char* name;
    int hintPresses;  // -1: the swipe prompt up, before Hint; 0: Hint showing; 1: the hint picture, then Help
    bool helpPressed;  // Help pressed and its prompt up
};
struct ScreenAndWay {
    ScreenState screen;
    bool solve;  // else Back
};
class LeavingThePuzzleScreen : public FlowTest, public ::testing::WithParamInterface<ScreenAndWay> {};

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
INSTANTIATE_TEST_SUITE_P(
    Screens, LeavingThePuzzleScreen,
    ::testing::Values(ScreenAndWay{kSwipePromptUp, true}, ScreenAndWay{kHintShowing, true},
                      ScreenAndWay{kHelpShowing, true}, ScreenAndWay{kHelpPromptUp, true},
                      ScreenAndWay{kSwipePromptUp, false}, ScreenAndWay{kHintShowing, false},
                      ScreenAndWay{kHelpShowing, false}, ScreenAndWay{kHelpPromptUp, false}),
    [](const auto& info) {
        return std::string(info.param.solve ? "Solved" : "Back") + "With" + info.param.screen.name;
    });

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

// The flow's sounds on SDL's dummy audio driver: sources really play and nobody hears them. Audio
// time is never advanced here, so a source once played stays playing until it is stopped: a press is
// seen to click when the click source, stopped before it, plays after it.
class FlowSounds : public FlowTest {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioSystem::Shared().Open();
        ASSERT_EQ(AudioSystem::Shared().Device().Output(), AudioOutput::Silent);
        SavedGame::Shared().LoadGame(60);
        Build(true);
        sound = &scene.CreateObject("Sound").AddComponent<SoundManager>();
        sound->Click = AudioSystem::Shared().LoadClip("Audio/click");
        sound->CompletePuzzle = AudioSystem::Shared().LoadClip("Audio/complete");
        Frame();
        ASSERT_TRUE(sound->ClickSource() && sound->CompletePuzzleSource());
    }

    // How many of `times` presses of `button` started the click.
    int Clicks(Button* button, int times = 1) {
        int clicks = 0;
        for (int i = 0; i < times; ++i) {
            sound->ClickSource()->Stop();
            button->Click();
            if (sound->ClickSource()->IsPlaying()) ++clicks;
        }
        return clicks;
    }

    SoundManager* sound = nullptr;
};

TEST_F(FlowSounds, EveryPressClicksOnceAndTheSolutionSoundsWhenNextAndShareShow) {
    flow->StartPuzzle(1);
    Run(1.0f + flow->DelayHintButton + 0.1f);
    ASSERT_EQ(Buttons(), "B--H-");
    EXPECT_EQ(Clicks(hint), 1) << "Hint";
    Run(flow->DelayHelpButton + 0.1f);
    ASSERT_EQ(Buttons(), "B---E");
    EXPECT_EQ(Clicks(help), 1) << "Help";
    Run(1.5f);  // the help turn is over: touch is open again

    sound->CompletePuzzleSource()->Stop();
    SolveNow();
    for (int i = 0; i < 600 && !Shown(next); ++i) {
        ASSERT_FALSE(sound->CompletePuzzleSource()->IsPlaying()) << "not before the roll is over";
        Frame();
    }
    ASSERT_EQ(Buttons(), "-NS--");
    EXPECT_TRUE(sound->CompletePuzzleSource()->IsPlaying()) << "with Next and Share";

    Frame();  // Next and Share wake in the frame after they are shown
    EXPECT_EQ(Clicks(share, 2), 2) << "Share, pressed twice";
    EXPECT_EQ(Clicks(next), 1) << "Next";
    Run(2.1f);
    ASSERT_TRUE(menuObject->ActiveSelf());

    flow->StartPuzzle(2);
    Run(1.1f);
    ASSERT_EQ(Buttons(), "B----");
    EXPECT_EQ(Clicks(back), 1) << "Back";
}

TEST_F(FlowTest, AClosedStageSaysHowManyMorePuzzlesOpenIt) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    flow->ShowPopAlertNeedCompletePuzzles(3);
    const LocalizationManager& words = LocalizationManager::Shared();
    EXPECT_EQ(alertLabel->text, words.GetText("NeedOpenPuzzles1") + " 3 " + words.GetText("NeedOpenPuzzles2"));
}

class BackgroundSave : public FlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BackgroundSave, SavesTheSolvedPuzzles) {
    SavedGame::Shared().LoadGame(60);
    Build(true);
    Frame();
    SavedGame::Shared().SetCompletePuzzle(9);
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
}  // namespace ts
