// The settings panel in the shipped game: opened from the top bar and closed by its button or the back
// key, every row's press reaching the part of the game it is for, the defaults leaving the game as it
// plays without them, the choices kept for the next run, and a progress code taken or refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/ClosenessCue.h"
#include "flow/EffectController.h"
#include "flow/FadeAnimation.h"
#include "flow/TutorialHand.h"
#include "flow/UIManager.h"
#include "platform/core/Transform.h"
#include "puzzle/PuzzleObject.h"
#include "flow/PopAlert.h"
#include "look/LocalizationManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerGroup.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/SwipeManager.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"
#include "scene/MainSceneKit.h"
#include "settings/ProgressCode.h"
#include "settings/panel/SettingsPanel.h"
#include "app/ScreenReader.h"
#include "platform/ui/KeyboardFocus.h"

namespace ts {
namespace {

using Row = SettingsPanel::Row;

// Fixture that runs the main scene with the settings panel installed and drives it by queued
// platform events and counted frames. Start must come first in a test, because game and settings
// are null until then. A second Start destroys the first game, so objects and components found
// before it must be looked up again.
class Panel : public ::testing::Test {
protected:
    // The game after its first run (the tutorial played), on a phone, with the launch panel gone.
    // `stored` writes what an earlier run left in the store.
    void Start(const std::function<void()>& stored = {}) {
        game.reset();  // its singletons go before the next run's are made
        // The new game is built in full before an assignment destroys the old one. Without the
        // reset above, two games would exist at once for a moment.
        game = std::make_unique<scenetest::MainScene>();
        SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
        // The moment matters: the store belongs to the scene kit made just above, and the values
        // must be in it before the scene loads and the settings are installed.
        if (stored) stored();
        // A failed ASSERT in this helper returns from Start alone, not from the test that called
        // it.
        ASSERT_TRUE(game->LoadMain(1080, 1920, 480));
        settings = InstallSettings(*game->scene, false);
        ASSERT_TRUE(settings);
        // 150 frames of 1/60 s are 2.5 seconds of game time, enough for the launch panel to go.
        Frames(150);
    }
    // Advances the game by count steps of exactly 1/60 s, so 60 frames are one second however fast
    // the machine is. A queued event needs a frame run after it to take effect.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) game->scene->RunFrame(1.0f / 60);
    }
    // A finger's tap at the middle of `object`'s rectangle.
    void Tap(const SceneObject& object) {
        // The point is worked out from the rectangle as it stands now: x 100 and width 80 give
        // 140. An object that is still moving or scrolling has to settle before it is tapped.
        RectTransform* rect = object.GetComponent<RectTransform>();
        ASSERT_TRUE(rect) << object.Name();
        const UiRect r = rect->ScreenRect();
        PlatformEvent finger;
        finger.kind = PlatformEvent::Kind::FingerDown;
        finger.x = r.x + r.width / 2;
        finger.y = r.y + r.height / 2;
        game->scene->QueueEvent(finger);
        // A frame between down and up makes the press and the release arrive in separate frames.
        // The same event is then reused, so the finger lifts exactly where it landed.
        Frames(1);
        finger.kind = PlatformEvent::Kind::FingerUp;
        game->scene->QueueEvent(finger);
        Frames(2);
    }
    // The row's pill, scrolled into the view first where it lies beyond it (as a finger would).
    void TapRow(Row row) {
        Button* button = settings->RowButton(row);
        ASSERT_TRUE(button);
        SceneObject& view = Find("Canvas/Settings/Area/Scroll");
        const UiRect shown = view.GetComponent<RectTransform>()->ScreenRect();
        const UiRect pill = button->Object().GetComponent<RectTransform>()->ScreenRect();
        // Screen pixels per unit of the view's own layout. The rectangles are measured in pixels
        // and ScrollBy takes layout units, hence the divisions below: a view 900 pixels high and
        // 450 units tall gives 2, so a pill 60 pixels beyond the edge needs a scroll of 30.
        const float scale = shown.height / view.GetComponent<RectTransform>()->Rect().height;
        // Screen y grows upwards, so a smaller y means the pill hangs below the view. A negative
        // scroll moves towards the end of the rows, here by just the part that is hidden.
        if (pill.y < shown.y) view.GetComponent<ScrollRect>()->ScrollBy(-(shown.y - pill.y) / scale);
        // The opposite case: the pill's top is above the view's top, and a positive scroll brings
        // the rows back by the overhang.
        if (pill.y + pill.height > shown.y + shown.height)
            view.GetComponent<ScrollRect>()->ScrollBy((pill.y + pill.height - shown.y - shown.height) / scale);
        // Tap reads the pill's rectangle afresh, so the scroll must have moved it by then.
        Frames(2);
        Tap(button->Object());
    }
    // Sends a key press with no release. The parameter is written ts::Key because inside this
    // class, and in the tests derived from it, plain Key names this method.
    void Key(ts::Key key) {
        PlatformEvent press;
        press.kind = PlatformEvent::Kind::KeyDown;
        press.key = key;
        game->scene->QueueEvent(press);
        Frames(2);
    }
    // For paths that must exist: a missing one is reported by name, but a reference cannot stand
    // for "not found". Inactive objects are found too, which the ActiveSelf checks rely on.
    SceneObject& Find(const char* path) {
        SceneObject* found = game->scene->Find(path);
        EXPECT_TRUE(found) << path;
        return *found;
    }
    // Looks the component up on each call, so after another Start it comes from the new scene.
    template <class T>
    T* Component() {
        return game->scene->FindComponent<T>();
    }
    MixerGroup* Group(const char* name) { return AudioSystem::Shared().Group(name); }

    std::unique_ptr<scenetest::MainScene> game;
    // Borrowed from the installed scene and never freed here; each Start sets it anew.
    SettingsPanel* settings = nullptr;
};

// HasKey is asked rather than GetInt, since a default written to the store would read the same as
// a key that was never stored.
TEST_F(Panel, DefaultsLeaveTheGameAsItPlaysWithoutThem) {
    Start();
    EXPECT_EQ(Component<SwipeManager>()->Sensitivity, 1.0f);
    EXPECT_EQ(Component<PuzzleController>()->SnapDegrees, 3.0f);
    EXPECT_TRUE(Component<ClosenessCue>()->Enabled());
    EXPECT_EQ(Group("Music")->Volume(), 1.0f);
    EXPECT_EQ(Group("Effects")->Volume(), 1.0f);
    EXPECT_FALSE(settings->MotionCalmed());
    EXPECT_FALSE(settings->IsOpen());
    // Nothing of the settings is stored until the player chooses.
    for (std::string_view key : {SettingsKeys::Music, SettingsKeys::Effects, SettingsKeys::Turning,
                                 SettingsKeys::Relaxed, SettingsKeys::Cue, SettingsKeys::Motion,
                                 SettingsKeys::Language})
        EXPECT_FALSE(SPlayerPrefs::HasKey(key)) << key;
}

TEST_F(Panel, OpensFromTheTopBarAndClosesByItsButtonOrTheBackKey) {
    Start();
    SceneObject& open = Find("Canvas/Menu/TopBar/SettingsButton");
    Tap(open);
    ASSERT_TRUE(settings->IsOpen());
    EXPECT_EQ(settings->RowLabel(Row::Music)->text, "Music");
    EXPECT_EQ(settings->RowValue(Row::Music)->text, "100 %");
    EXPECT_EQ(settings->CodeText()->text.substr(0, 3), "TS-");
    Tap(Find("Canvas/Settings/Area/Close"));
    EXPECT_FALSE(settings->IsOpen());

    Tap(open);
    ASSERT_TRUE(settings->IsOpen());
    Key(ts::Key::Escape);
    EXPECT_FALSE(settings->IsOpen());
    // The back key went to the panel alone: the menu did not start counting towards quitting.
    EXPECT_FALSE(game->scene->QuitRequested());
    // This is the first press the menu should see. Had the panel let the earlier one through, it
    // would count as the second, and the check below would catch it.
    Key(ts::Key::Escape);
    EXPECT_FALSE(game->scene->QuitRequested()) << "one press on the menu only warns";
}

// A screen reader names the panel's buttons as a player reads them: the top bar's cog, the close
// arrow, and each row's value with its row's label.
TEST_F(Panel, ItsButtonsAreNamedForAScreenReader) {
    Start();
    ScreenReader::Install();
    // A missing button gives a readable text instead of a null dereference, so the comparison
    // fails with the reason in its message.
    auto name = [&](const char* path) {
        Button* button = Find(path).GetComponent<Button>();
        return button ? KeyboardFocus::NameOf(*button) : std::string("(no button)");
    };
    EXPECT_EQ(name("Canvas/Menu/TopBar/SettingsButton"), "Settings");
    Tap(Find("Canvas/Menu/TopBar/SettingsButton"));
    ASSERT_TRUE(settings->IsOpen());
    EXPECT_EQ(name("Canvas/Settings/Area/Close"), "Back");
    EXPECT_EQ(name("Canvas/Settings/Area/Scroll/Content/Rows/Music/Value"), "Music 100 %");
    EXPECT_EQ(name("Canvas/Settings/Area/Scroll/Content/Rows/Cue/Value"), "Closeness cue On");
}

TEST_F(Panel, EachRowReachesWhatItIsFor) {
    Start();
    Tap(Find("Canvas/Menu/TopBar/SettingsButton"));
    ASSERT_TRUE(settings->IsOpen());
    // Each case checks one choice in three places: the number in the store, the words on the pill,
    // and the part of the game it governs.
    struct Case {
        const char* name;
        Row row;
        int presses;
        std::string_view key;
        int stored;
        std::string shown;
        std::function<bool()> reached;
    };
    // The cases share one game and run in order, each starting from the value the last one left.
    // Music goes from 100 to 0 in one press, then through 25 and 50 to 75 in three; turning goes
    // to 125, then round past its top to 50. The fractions are exact in binary, so == is enough.
    const std::vector<Case> cases = {
        {"music down to 0", Row::Music, 1, SettingsKeys::Music, 0, "0 %", [&] { return Group("Music")->Volume() == 0; }},
        {"music back up", Row::Music, 3, SettingsKeys::Music, 75, "75 %",
         [&] { return Group("Music")->Volume() == 0.75f && Group("Effects")->Volume() == 1; }},
        {"effects", Row::Effects, 2, SettingsKeys::Effects, 25, "25 %", [&] { return Group("Effects")->Volume() == 0.25f; }},
        {"turning", Row::Turning, 1, SettingsKeys::Turning, 125, "125 %",
         [&] { return Component<SwipeManager>()->Sensitivity == 1.25f; }},
        {"turning to its top and round", Row::Turning, 3, SettingsKeys::Turning, 50, "50 %",
         [&] { return Component<SwipeManager>()->Sensitivity == 0.5f; }},
        {"relaxed snap", Row::RelaxedSnap, 1, SettingsKeys::Relaxed, 1, "On",
         [&] { return Component<PuzzleController>()->SnapDegrees == GameSettings::kRelaxedSnapDegrees; }},
        {"cue off", Row::Cue, 1, SettingsKeys::Cue, 0, "Off", [&] { return !Component<ClosenessCue>()->Enabled(); }},
        {"motion calm", Row::Motion, 1, SettingsKeys::Motion, 1, "Calm", [&] { return settings->MotionCalmed(); }},
        {"motion full", Row::Motion, 1, SettingsKeys::Motion, 2, "Full", [&] { return !settings->MotionCalmed(); }},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.presses; ++i) TapRow(c.row);
        // The fallback of -1 is no valid choice. With a fallback of 0, "music down to 0" and "cue
        // off" would pass even if nothing had been stored.
        EXPECT_EQ(SPlayerPrefs::GetInt(c.key, -1), c.stored) << c.name;
        EXPECT_EQ(settings->RowValue(c.row)->text, c.shown) << c.name;
        EXPECT_TRUE(c.reached()) << c.name;
    }
    // The body made next takes the relaxed snap.
    EXPECT_EQ(settings->Settings().SnapDegrees(), 8.0f);
}

TEST_F(Panel, ReducedMotionFollowsTheSystemUnlessChosen) {
    struct Case {
        const char* name;
        int stored;  // -1: never chosen
        bool systemCalm;
        bool calm;
    };
    // The first two cases have no stored key and the third has a stored 0; both mean following the
    // system. A stored 1 or 2 overrides it, which is why those cases set the system to the
    // opposite.
    const std::vector<Case> cases = {
        {"never chosen, system full", -1, false, false}, {"never chosen, system calm", -1, true, true},
        {"system chosen, system calm", 0, true, true},   {"calm chosen, system full", 1, false, true},
        {"full chosen, system calm", 2, true, false},
    };
    for (const Case& c : cases) {
        // Set before Start, so that the new game already finds the system's wish when its settings
        // are installed.
        SetSystemReducedMotion(c.systemCalm);
        Start([&] {
            if (c.stored >= 0) SPlayerPrefs::SetInt(SettingsKeys::Motion, c.stored);
        });
        EXPECT_EQ(settings->MotionCalmed(), c.calm) << c.name;
        EXPECT_EQ(Component<PuzzleController>()->GlideAfterLift, !c.calm) << c.name;
        EXPECT_EQ(Component<EffectController>()->ShowParticles, !c.calm) << c.name;
        for (const char* hand : {"Canvas/Game/SwipePrompt/Hand", "Canvas/Game/HelpPrompt/Hand"})
            EXPECT_EQ(Find(hand).GetComponent<TutorialHand>()->Still, c.calm) << c.name << " " << hand;
        // Calm motion does not drop the fades but runs them faster: a Pace above 1 is the sign of
        // it.
        for (const char* fade : {"Canvas/Curtain", "Canvas/LaunchPanel"})
            EXPECT_EQ(Find(fade).GetComponent<FadeAnimation>()->Pace > 1, c.calm) << c.name << " " << fade;
    }
    // The last case leaves the system calm, and this flag is not part of the game that Start
    // rebuilds, so it is put back for the tests that follow.
    SetSystemReducedMotion(false);
}

TEST_F(Panel, CalmMotionStopsTheGlideAndTheSparks) {
    // With the system at full motion, the calm behaviour below can come from the stored choice
    // alone.
    SetSystemReducedMotion(false);
    Start([] { SPlayerPrefs::SetInt(SettingsKeys::Motion, 1); });
    // A flick across the puzzle: with the glide the body turns on after the lift, calm it stops.
    UIManager* flow = Component<UIManager>();
    flow->StartPuzzle(5);
    // Three seconds for the puzzle to start; the body must exist before its transform is taken.
    Frames(180);
    PuzzleController* controller = Component<PuzzleController>();
    ASSERT_TRUE(controller->Body());
    Transform& body = controller->Body()->GetTransform();
    PlatformEvent finger;
    finger.kind = PlatformEvent::Kind::FingerDown;
    finger.x = 540;
    finger.y = 500;
    game->scene->QueueEvent(finger);
    Frames(1);
    // The finger goes from x 540 to 700 in four frames, about 2400 pixels a second, and lifts
    // without a pause. A slow or resting finger would leave no glide to suppress, and the test
    // would prove nothing.
    for (int i = 0; i < 4; ++i) {
        finger.kind = PlatformEvent::Kind::FingerMove;
        finger.x += 40;
        game->scene->QueueEvent(finger);
        Frames(1);
    }
    finger.kind = PlatformEvent::Kind::FingerUp;
    game->scene->QueueEvent(finger);
    Frames(1);
    // Taken after the frame that handles the lift, so the drag's own turning is already in it. The
    // exact comparison 20 frames later then fails on the slightest further turn.
    const Quat lifted = body.Rotation();
    Frames(20);
    EXPECT_EQ(body.Rotation(), lifted) << "no glide after the lift";
    // The solve shows the picture's echo without the sparks.
    Component<EffectController>()->ShowCompletePuzzle();
    EXPECT_FALSE(Find("CompletePuzzleFX").ActiveSelf());
}

TEST_F(Panel, LanguageChangesTheWordsAtOnce) {
    Start();
    Tap(Find("Canvas/Menu/TopBar/SettingsButton"));
    // The same Text is read after each press, which shows that the words change in place, with the
    // panel still open.
    Text* title = Find("Canvas/Settings/Area/Title").GetComponent<Text>();
    TapRow(Row::Language);  // English
    EXPECT_EQ(title->text, "Settings");
    EXPECT_EQ(settings->RowValue(Row::Language)->text, "English");
    TapRow(Row::Language);  // Russian
    EXPECT_EQ(LocalizationManager::Shared().GetLanguage(), SystemLanguage::Russian);
    EXPECT_EQ(title->text, "Настройки");
    EXPECT_EQ(settings->RowLabel(Row::Music)->text, "Музыка");
    EXPECT_EQ(settings->RowValue(Row::Language)->text, "Русский");
    EXPECT_EQ(SPlayerPrefs::GetInt(SettingsKeys::Language, -1), 2);
}

TEST_F(Panel, ResetAsksForASecondPressAndKeepsTheSettings) {
    Start();
    SavedGame::Shared().SetCompletePuzzle(4);
    SavedGame::Shared().SetCompletePuzzle(9);
    Tap(Find("Canvas/Menu/TopBar/SettingsButton"));
    // One press takes turning from 100 to 125, a value that differs from the default and so can
    // show that the reset spares the settings.
    TapRow(Row::Turning);
    TapRow(Row::Reset);
    EXPECT_TRUE(settings->ResetArmed());
    EXPECT_EQ(settings->RowLabel(Row::Reset)->text, "Erase every solved puzzle?");
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(4)) << "nothing is erased on the first press";
    // Any other choice, or closing, takes the question back.
    TapRow(Row::Cue);
    EXPECT_FALSE(settings->ResetArmed());
    // Two presses are needed again because the cue row took the question back. Had it stayed
    // armed, the first would erase and the second would merely ask once more.
    TapRow(Row::Reset);
    TapRow(Row::Reset);
    EXPECT_FALSE(SavedGame::Shared().GetCompletePuzzle(4));
    EXPECT_FALSE(SavedGame::Shared().GetCompletePuzzle(9));
    EXPECT_EQ(SavedGame::Shared().GetCountCompletePuzzle(), 0);
    // The key itself must be gone, not just set to 0.
    EXPECT_FALSE(SPlayerPrefs::HasKey(SaveKeys::Puzzle(4)));
    EXPECT_EQ(settings->StatusText()->text, "All progress has been erased.");
    // Both values come from presses made above: turning before the reset, and the cue from the
    // press that disarmed it.
    EXPECT_EQ(GameSettings::Load().turningPercent, 125);
    EXPECT_FALSE(GameSettings::Load().cue);
}

TEST_F(Panel, ChoicesAreTheNextRunsToo) {
    Start();
    Tap(Find("Canvas/Menu/TopBar/SettingsButton"));
    TapRow(Row::Turning);
    TapRow(Row::RelaxedSnap);
    TapRow(Row::Cue);
    TapRow(Row::Music);
    // The next run on the same store (the scene kit's is in memory: carried over by hand).
    std::vector<std::pair<std::string_view, int>> kept;
    // The values are copied out now because the next Start destroys this game together with its
    // store. A choice that was never stored would be carried over as -1 and fail the checks below.
    for (std::string_view key : {SettingsKeys::Music, SettingsKeys::Turning, SettingsKeys::Relaxed, SettingsKeys::Cue})
        kept.emplace_back(key, SPlayerPrefs::GetInt(key, -1));
    Start([&] {
        for (const auto& [key, value] : kept) SPlayerPrefs::SetInt(key, value);
    });
    EXPECT_EQ(Component<SwipeManager>()->Sensitivity, 1.25f);
    EXPECT_EQ(Component<PuzzleController>()->SnapDegrees, 8.0f);
    EXPECT_FALSE(Component<ClosenessCue>()->Enabled());
    EXPECT_EQ(Group("Music")->Volume(), 0.0f);
}

TEST_F(Panel, ACodeIsTakenOrRefusedWhole) {
    Start();
    SavedGame::Shared().SetCompletePuzzle(2);
    Progress other;
    // Puzzle n is bit n, so this marks the 30 puzzles from 10 to 39. The 64-bit one is needed
    // because shifts past bit 31 would not fit an int.
    for (int n = 10; n < 40; ++n) other.solved |= std::uint64_t{1} << n;
    other.settings.turningPercent = 150;
    const std::string code = ProgressCode::Write(other);

    std::string wrong = code;
    // Index 5 lies beyond the "TS-" prefix, so the text is still recognised as a code. Choosing
    // between A and B makes sure the character really changes.
    wrong[5] = wrong[5] == 'A' ? 'B' : 'A';
    struct Case {
        std::string text;
        std::string says;
    };
    // After each refusal the game must still have its one solved puzzle and its turning at 1.0:
    // nothing from a bad code may be taken in part.
    for (const Case& c : std::vector<Case>{{wrong, "The code does not check out: a character is wrong."},
                                           {code.substr(0, 20), "The code is too short: some characters are missing."},
                                           {"HELLO", "This is not a Turnshard progress code."}}) {
        EXPECT_EQ(settings->TakeCode(c.text), c.says) << c.text;
        EXPECT_EQ(SavedGame::Shared().GetCountCompletePuzzle(), 1) << c.text;
        EXPECT_EQ(Component<SwipeManager>()->Sensitivity, 1.0f) << c.text;
    }
    EXPECT_EQ(settings->TakeCode(code), "");
    // Progress is merged, not replaced: puzzle 2 from this game plus 30 from the code make 31. The
    // code's turning of 150 comes along and is checked as 1.5.
    EXPECT_EQ(SavedGame::Shared().GetCountCompletePuzzle(), 31);
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(2));
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(39));
    EXPECT_EQ(Component<SwipeManager>()->Sensitivity, 1.5f);
    // The code shown now holds both sides.
    const CodeReading now = ProgressCode::Read(settings->CurrentCode());
    ASSERT_TRUE(now.progress);
    EXPECT_EQ(now.progress->SolvedCount(), 31);
}

TEST_F(Panel, APastedCodeIsTakenWhereThereIsAClipboard) {
    Start();
    Tap(Find("Canvas/Menu/TopBar/SettingsButton"));
    EXPECT_FALSE(Find("Canvas/Settings/Area/Move/Paste").ActiveSelf()) << "no clipboard, no button";
    Tap(Find("Canvas/Settings/Area/Close"));

    std::optional<std::string> clipboard;
    // The function refers to the local variable, so each case can change what was copied without
    // installing a new one. It also means the function must be removed before this test's variable
    // goes.
    PanelClipboard() = [&clipboard] { return clipboard; };
    Progress other;
    // Bits 1, 2 and 3 are set, so three puzzles are solved.
    other.solved = 0b1110;
    const std::string code = ProgressCode::Write(other);
    Tap(Find("Canvas/Menu/TopBar/SettingsButton"));
    SceneObject& paste = Find("Canvas/Settings/Area/Move/Paste");
    ASSERT_TRUE(paste.ActiveSelf());
    struct Case {
        std::optional<std::string> copied;
        std::string says;
        int solved;
    };
    // The refused texts come first, while the count is still 0, so a wrongly accepted one would
    // show. The last case wraps the whole code in spaces and a newline, as copied text often has,
    // and must still be taken.
    const std::vector<Case> cases = {
        {std::nullopt, "Copy a progress code first, then paste it here.", 0},
        {"a shopping list", "This is not a Turnshard progress code.", 0},
        {code.substr(0, 30), "The code is too short: some characters are missing.", 0},
        {"  " + code + "\n", "Progress from the code has been added.", 3},
    };
    for (const Case& c : cases) {
        clipboard = c.copied;
        Tap(paste);
        EXPECT_EQ(settings->StatusText()->text, c.says) << c.says;
        EXPECT_EQ(SavedGame::Shared().GetCountCompletePuzzle(), c.solved) << c.says;
    }
    EXPECT_EQ(settings->CodeText()->text.substr(0, 22), code.substr(0, 22)) << "the panel shows the merged code";
    PanelClipboard() = nullptr;
}

}  // namespace
}  // namespace ts
