// Replays of the game's manners, fed frame by frame to the main scene on the headless screen as
// `turnshard --headless --replay ... --fixed-dt 0.0166667` feeds them: the first back press where a
// second would quit says so for that window, and the menu's keys scroll its list as a list's keys do
// while the arrows turn the body only on the puzzle screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "MainSceneKit.h"
#include "app/FrameLoop.h"
#include "app/Replay.h"
#include "look/LocalizationManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/services/CardRatingPrompt.h"
#include "platform/services/RatingCard.h"
#include "platform/services/RecordingServices.h"
#include "platform/services/Services.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "puzzle/PuzzleObject.h"
#include "save/SPlayerPrefs.h"
#include "services/RateCard.h"
#include "support/Events.h"

namespace ts::scenetest {
namespace {

constexpr float kStep = 0.0166667f;  // as --fixed-dt 0.0166667

// Plays `replay` on a first run (the tutorial) or a later one (the menu); `look` sees the scene after
// every frame. Returns whether the game asked to quit, and when.
struct Played {
    bool quit = false;
    // Scene time of the first frame that asked to quit; it stays 0 while quit is false.
    double quitAt = 0;
};

// The events are parsed first and moved into the player, which the frame loop then uses by
// pointer, so the player must outlive the loop. If the scene fails to load, look is never called
// and the caller's maps stay empty.
Played Play(const std::string& replay, bool firstRun, double quitAt,
            const std::function<void(Scene&, double)>& look) {
    Played played;
    std::vector<ReplayEvent> events;
    const auto fault = ParseReplay(replay, "manners.txt", events);
    EXPECT_FALSE(fault) << fault->Text();
    ReplayPlayer player(std::move(events));
    MainScene game;
    // MainScene starts with an empty save, which is a first run; marking the tutorial as done
    // makes it a later one. It must follow the constructor, which resets the singletons.
    if (!firstRun) SavedGame::Shared().SetTutorial();
    if (!game.LoadMain(1080, 1920, 0)) return played;
    Scene& scene = *game.scene;
    FrameLoop loop(scene, {.quitAt = quitAt, .replay = &player});
    while (!loop.Finished()) {
        loop.RunFrame(kStep, {});
        if (scene.QuitRequested() && !played.quit) {
            played.quit = true;
            played.quitAt = scene.Time().time;
        }
        look(scene, scene.Time().time);
    }
    return played;
}

struct Alert {
    std::string text;
    float alpha = 0;
};

// A missing object or Text gives empty text and alpha 0, so an absent notice reads as a hidden
// one. The alpha is the text's own, without that of its parents.
Alert AlertOf(Scene& scene) {
    const SceneObject* object = scene.Find("Canvas/PopAlert/Text");
    const Text* text = object ? object->GetComponent<Text>() : nullptr;
    if (!text) return {};
    return {text->text, text->color.a};
}

TEST(MannersReplay, AFirstBackPressSaysASecondQuitsForAsLongAsItWould) {
    // The menu of a later run and the tutorial of a first: both quit on a second press.
    for (const bool firstRun : {false, true}) {
        SCOPED_TRACE(firstRun ? "tutorial" : "menu");
        std::map<double, Alert> seen;  // by scene time
        // The press at 2.5 opens a window of 60 frames, which ends near 3.5. The one at 4.5 is
        // therefore a first press again, and the one at 4.8, 0.3 s later, falls within its window
        // and quits.
        const Played played = Play(
            "# one press, the window runs out; then two presses quit\n"
            "2.500 key escape\n"
            "4.500 key escape\n"
            "4.800 key escape\n",
            firstRun, 6, [&](Scene& scene, double t) { seen[t] = AlertOf(scene); });
        const std::string notice = LocalizationManager::Shared().GetText("PressBackToQuit");
        EXPECT_EQ(notice, "Press back again to quit");
        ASSERT_TRUE(played.quit) << "the second press within the window quits";
        EXPECT_NEAR(played.quitAt, 4.8, 0.05);
        // shownAfterFirst and shownAfterThird need just one matching frame, while goneAfterWindow
        // starts true and one visible frame clears it, whatever the text.
        bool shownAfterFirst = false, goneAfterWindow = true, shownAfterThird = false;
        for (const auto& [t, alert] : seen) {
            if (t > 2.6 && t < 3.3 && alert.text == notice && alert.alpha > 0.5f) shownAfterFirst = true;
            // The window is 60 frames: by 3.55 s the notice has gone with it.
            if (t > 3.55 && t < 4.5 && alert.alpha > 0.01f) goneAfterWindow = false;
            if (t > 4.6 && alert.text == notice && alert.alpha > 0.5f) shownAfterThird = true;
        }
        EXPECT_TRUE(shownAfterFirst) << "the first press tells what a second one would do";
        EXPECT_TRUE(goneAfterWindow) << "and the notice lasts no longer than the window";
        EXPECT_TRUE(shownAfterThird) << "a press after the window opens a new one, with its notice";
    }
}

// The menu list's scroll position, content units (larger: further down the list), and its range.
struct ListAt {
    float y = 0;
    bool known = false;
};

ListAt ListOf(Scene& scene) {
    const SceneObject* object = scene.Find("Canvas/Menu/Viewport/Content");
    const RectTransform* content = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!content) return {};
    return {content->AnchoredPosition().y, true};
}

TEST(MannersReplay, TheMenuKeysScrollTheListAsAListsKeysDo) {
    std::map<double, ListAt> list;
    std::map<double, int> fingers;
    Play("# End, then Home, then a step down and back up, a page down and back up, the wheel\n"
         "2.000 key end\n"
         "2.500 key home\n"
         "3.000 key down\n"
         "3.200 key down\n"
         "3.500 key up\n"
         "4.000 key pagedown\n"
         "4.500 key pageup\n"
         "5.000 wheel -2 540 900\n"
         "5.500 wheel 1 540 900\n"
         "# a held arrow does not drag the menu as a finger would\n"
         "6.000 key down\n"
         "7.000 release down\n",
         false, 8, [&](Scene& scene, double t) {
             list[t] = ListOf(scene);
             fingers[t] = InputOf(scene).TouchCount();
         });
    // Reads the first frame at or after t, so each sample falls between two replay events: at(2.4)
    // is after End at 2.0 and before Home at 2.5. A time past the last frame fails the test and
    // gives 0.
    auto at = [&](double t) {
        const auto it = list.lower_bound(t);
        EXPECT_TRUE(it != list.end() && it->second.known) << t;
        return it == list.end() ? 0.0f : it->second.y;
    };
    const float top = at(1.9);
    const float end = at(2.4);
    EXPECT_GT(end, top + 3000) << "End shows the bottom of the list, stages away";
    EXPECT_FLOAT_EQ(at(2.9), top) << "Home brings the top back exactly";
    // One step is measured from the press at 3.0. After the press at 3.2 the list is two steps
    // down, and Up at 3.5 leaves it one step down, so Page Down starts from there rather than from
    // the top.
    const float step = at(3.1) - top;
    EXPECT_GT(step, 50) << "Down shows what lies below";
    EXPECT_NEAR(at(3.4) - top, 2 * step, 0.01) << "two steps, two presses";
    EXPECT_NEAR(at(3.9) - top, step, 0.01) << "Up shows what lies above: one step back";
    const float page = at(4.4) - at(3.9);
    EXPECT_GT(page, 4 * step) << "a page is most of the view";
    EXPECT_NEAR(at(4.9), at(3.9), 0.01) << "Page Up undoes Page Down";
    EXPECT_GT(at(5.4), at(4.9)) << "the wheel towards the player shows what lies below";
    EXPECT_LT(at(5.9), at(5.4)) << "and away from the player what lies above";
    // Sampled just before Down at 6.0. The samples at 6.1 and 6.9 both come before the release at
    // 7.0, so equal positions show that holding the key neither repeats the step nor drags the
    // list.
    const float held = at(5.95);
    EXPECT_NEAR(at(6.1), held + step, 0.01) << "a held Down is one step, not a drag";
    EXPECT_NEAR(at(6.9), held + step, 0.01);
    for (const auto& [t, count] : fingers) EXPECT_EQ(count, 0) << "no finger of the keys at " << t;
}

TEST(MannersReplay, TheArrowsTurnTheBodyOnThePuzzleScreen) {
    // The tutorial body swings about the vertical: a held Right drags it as a finger would.
    std::map<double, float> swing;
    Play("1.500 key right\n"
         "2.200 release right\n",
         true, 3, [&](Scene& scene, double t) {
             if (const auto* body = scene.FindComponent<PuzzleObject>())
                 swing[t] = body->GetTransform().EulerAngles().y;
         });
    ASSERT_FALSE(swing.empty());
    EXPECT_NEAR(swing.lower_bound(1.4)->second, 90, 1e-3) << "the tutorial starts a quarter turn away";
    // The last frame is near 3 s, well after the release at 2.2. From 90 degrees to under 60 means
    // a turn of more than 30.
    EXPECT_LT(swing.rbegin()->second, 60) << "the held arrow swung it towards its solution";
}

// The rating card of a later run on the game's second start (the start that asks for it), by the
// desktop's prompt. `replay(card)` writes the replay from where the card's parts lie on the screen.
struct CardRun {
    std::map<double, bool> shown;
    std::map<double, std::string> title;
    std::map<double, float> list;  // the menu's scroll position
    bool starsGivenAfter = false;
};

UiRect ScreenRectOf(Scene& scene, const std::string& path) {
    SceneObject* object = scene.Find(path);
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->ScreenRect() : UiRect{};
}

// Gives a point of the rectangle as replay text, by fractions of its width and height. A rectangle
// at 100, 200 of size 40 by 20 gives "120.000000 210.000000" for the centre; fy 0.9 is near the
// lower edge.
std::string At(const UiRect& r, float fx = 0.5f, float fy = 0.5f) {
    return std::to_string(r.x + r.width * fx) + " " + std::to_string(r.y + r.height * fy);
}

// The save, the start count and the rating service are all set after MainScene has reset the
// singletons and before LoadMain, so the scene finds them as it starts. startsBefore counts
// earlier starts: 1 makes this run the second.
CardRun PlayCard(int startsBefore, bool starsGivenBefore,
                 const std::function<std::string(Scene&)>& replay) {
    CardRun run;
    MainScene game;
    SavedGame::Shared().SetTutorial();
    SPlayerPrefs::SetInt(SaveKeys::RateStartGame, startsBefore);
    if (starsGivenBefore) CardRatingPrompt::NoteStarsGiven();
    Services::Install(std::make_unique<CardRatingPrompt>());
    if (!game.LoadMain(1080, 1920, 0)) return run;
    Scene& scene = *game.scene;
    // One frame runs before replay is called, so that the card's parts have been laid out when it
    // reads their screen rectangles.
    scene.RunFrame(kStep);
    std::vector<ReplayEvent> events;
    const auto fault = ParseReplay(replay(scene), "card.txt", events);
    EXPECT_FALSE(fault) << fault->Text();
    ReplayPlayer player(std::move(events));
    FrameLoop loop(scene, {.quitAt = 5, .replay = &player});
    const std::string card = "Canvas/RateCard/Card";
    while (!loop.Finished()) {
        loop.RunFrame(kStep, {});
        const double t = scene.Time().time;
        // The card is looked up on every frame, hidden or not, so Find has to return inactive
        // objects too; ActiveInHierarchy tells whether it shows.
        run.shown[t] = scene.Find(card)->ActiveInHierarchy();
        run.title[t] = scene.Find(card + "/Title")->GetComponent<Text>()->text;
        run.list[t] = ListOf(scene).y;
    }
    // Read before game goes out of scope, because its destructor resets the singletons.
    run.starsGivenAfter = CardRatingPrompt::StarsGiven();
    return run;
}

// Takes the value from the first frame at or after t; a time beyond the run fails the test and
// gives a default value.
template <class T>
T When(const std::map<double, T>& seen, double t) {
    const auto it = seen.lower_bound(t);
    EXPECT_TRUE(it != seen.end()) << t;
    return it == seen.end() ? T{} : it->second;
}

TEST(MannersReplay, TheRatingCardThanksForStarsAndThenNeverAsksAgain) {
    // The wheel turns at 1.0, so the list is compared at 0.9 and 1.1. The finger lifts from the
    // star at 2.05: at 2.5 the thanks still show, and by 3.5 the card is gone.
    const CardRun run = PlayCard(1, false, [](Scene& scene) {
        const std::string card = "Canvas/RateCard/Card";
        return "# the wheel over the card scrolls the list beneath it; then four stars\n"
               "1.000 wheel -2 " + At(ScreenRectOf(scene, card), 0.5f, 0.9f) + "\n" +
               "2.000 down " + At(ScreenRectOf(scene, card + "/Stars/Star4")) + "\n" +
               "2.050 up " + At(ScreenRectOf(scene, card + "/Stars/Star4")) + "\n";
    });
    EXPECT_TRUE(When(run.shown, 0.5)) << "the second start asks";
    EXPECT_GT(When(run.list, 1.1), When(run.list, 0.9) + 100) << "the wheel over the card moved the list";
    EXPECT_TRUE(When(run.shown, 2.5)) << "a star says thank you before the card leaves";
    EXPECT_EQ(When(run.title, 2.5), "Thank you!");
    EXPECT_FALSE(When(run.shown, 3.5)) << "then it leaves";
    EXPECT_EQ(When(run.title, 3.5), "Enjoying Turnshard?") << "and is ready to ask again";
    EXPECT_TRUE(run.starsGivenAfter);

    // The fourth start asks again, and the platform declines: the card stays away.
    const CardRun later = PlayCard(3, true, [](Scene&) { return std::string(); });
    // Each PlayCard has a fresh store, so the true passed above carries the first run's answer
    // over. With an empty replay nothing is pressed, and the card must stay hidden on each frame
    // of the run.
    for (const auto& [t, shown] : later.shown) EXPECT_FALSE(shown) << t;
}

TEST(MannersReplay, NotNowLetsTheNextStartAsk) {
    const CardRun run = PlayCard(1, false, [](Scene& scene) {
        const UiRect notNow = ScreenRectOf(scene, "Canvas/RateCard/Card/NotNow");
        return "2.000 down " + At(notNow) + "\n2.050 up " + At(notNow) + "\n";
    });
    EXPECT_TRUE(When(run.shown, 1.9));
    EXPECT_FALSE(When(run.shown, 2.2)) << "Not now leaves at once";
    EXPECT_FALSE(run.starsGivenAfter);
    const CardRun later = PlayCard(3, false, [](Scene&) { return std::string(); });
    EXPECT_TRUE(When(later.shown, 0.5)) << "the fourth start asks again";
}

// The tutorial solved by a held Right arrow in a window of `width` x `height`, then Share pressed.
TEST(MannersReplay, TheSavedMessageFitsItsBubbleClearOfShareAndNextAndADoublePressSharesOnce) {
    for (const auto& [width, height] : {std::pair{389, 691}, std::pair{1080, 1920}, std::pair{1000, 600}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        MainScene game;
        const auto cache = std::filesystem::temp_directory_path() / "turnshard-manners-share";
        std::filesystem::create_directories(cache);
        RecordingServices services = RecordingServices::Install(cache);
        // The answer is a long path; the checks below want its line to fit the bubble and still
        // end with the last folder and the file name.
        services.share.answer = "/home/a-player-with-a-long-name/.cache/turnshard/sharedimg.jpg";
        ASSERT_TRUE(game.LoadMain(width, height, 96));
        Scene& scene = *game.scene;
        auto run = [&](double seconds) {
            for (double t = 0; t < seconds; t += kStep) scene.RunFrame(kStep);
        };
        run(1.5);
        scene.QueueEvent(test::KeyEvent(PlatformEvent::Kind::KeyDown, Key::Right));
        // Right stays held from the KeyDown until the KeyUp after the loop. The loop stops when
        // puzzle 0, the tutorial, is marked complete, or after 600 frames, about 10 s.
        for (int i = 0; i < 600 && !SavedGame::Shared().GetCompletePuzzle(0); ++i) scene.RunFrame(kStep);
        scene.QueueEvent(test::KeyEvent(PlatformEvent::Kind::KeyUp, Key::Right));
        ASSERT_TRUE(SavedGame::Shared().GetCompletePuzzle(0)) << "the arrow solved the tutorial";
        run(3);
        SceneObject* share = scene.Find("Canvas/Game/Share");
        ASSERT_TRUE(share && share->ActiveInHierarchy());
        const UiRect button = share->GetComponent<RectTransform>()->ScreenRect();
        const Vec2 centre{button.x + button.width / 2, button.y + button.height / 2};
        // Finger down and up go in separate frames, and one more frame follows before the shares
        // are counted.
        auto tap = [&] {
            scene.QueueEvent(test::FingerEvent(PlatformEvent::Kind::FingerDown, centre));
            scene.RunFrame(kStep);
            scene.QueueEvent(test::FingerEvent(PlatformEvent::Kind::FingerUp, centre));
            scene.RunFrame(kStep);
            scene.RunFrame(kStep);
        };
        tap();
        ASSERT_EQ(services.share.shares.size(), 1u);
        // While busy is set a second tap must add no share, so the count stays at 1; the tap after
        // it is cleared brings it to 2.
        services.share.busy = true;  // the viewer is still starting
        tap();
        EXPECT_EQ(services.share.shares.size(), 1u) << "a press while the share is handed over does nothing";
        services.share.busy = false;
        run(0.5);

        const Text* text = scene.Find("Canvas/PopAlert/Text")->GetComponent<Text>();
        // rfind from position 0 matches only at the start, so this tests the first line; where is
        // then all that follows the first line break.
        ASSERT_EQ(text->text.rfind("Picture saved\n", 0), 0u) << text->text;
        const std::string where = text->text.substr(text->text.find('\n') + 1);
        EXPECT_TRUE(where.ends_with("/turnshard/sharedimg.jpg")) << where;
        RectTransform* box = scene.Find("Canvas/PopAlert/Text")->GetComponent<RectTransform>();
        EXPECT_LE(text->MeasureLine(where), box->Rect().width) << where << ": within its bubble";
        EXPECT_LE(text->LaidOutLineCount(), 2) << "two lines: what, and where";
        const UiRect bubble = ScreenRectOf(scene, "Canvas/PopAlert");
        for (const char* name : {"Canvas/Game/Share", "Canvas/Game/Next"}) {
            const UiRect r = ScreenRectOf(scene, name);
            // Strict comparisons on both axes, so rectangles that only touch don't overlap: with a
            // button ending at x 200 and a bubble starting at 200, 200 < 200 is false.
            const bool overlap = r.x < bubble.x + bubble.width && bubble.x < r.x + r.width &&
                                 r.y < bubble.y + bubble.height && bubble.y < r.y + r.height;
            EXPECT_FALSE(overlap) << name;
        }
        EXPECT_GE(bubble.y, 0);
        EXPECT_LE(bubble.y + bubble.height, height);

        tap();
        EXPECT_EQ(services.share.shares.size(), 2u) << "once it is handed over, Share shares again";
        std::filesystem::remove_all(cache);
    }
}

}  // namespace
}  // namespace ts::scenetest
