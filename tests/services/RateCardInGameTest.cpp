// The rating card of the shipped scene: on every screen it lies below the top bar and the Back button
// and above the zone where swipes turn the body, and drags that begin on it never turn the body, while
// the body turns beside it as ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/SceneObject.h"
#include "platform/services/RatingCard.h"
#include "platform/services/RecordingServices.h"
#include "platform/ui/RectTransform.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SPlayerPrefs.h"
#include "scene/MainSceneKit.h"
#include "services/RateCard.h"
#include "support/Gestures.h"

namespace ts::scenetest {
namespace {

constexpr float kStep = 1.0f / 60;
const std::string kCard = "Canvas/RateCard/Card";

UiRect ScreenRect(Scene& scene, const std::string& path) {
    SceneObject* object = scene.Find(path);
    EXPECT_TRUE(object) << path;
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->ScreenRect() : UiRect{};
}

Vec2 Centre(const UiRect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(ShippedRateCard, LiesBelowTheTopBarAndTheBackButtonAndAboveTheSwipeZoneOnEveryScreen) {
    struct Screen {
        int width, height;
    };
    // A phone, a tablet, two tall phones (9 by 20 and 9 by 21) and a small one.
    for (const Screen screen : {Screen{1080, 1920}, Screen{1536, 2048}, Screen{1080, 2400},
                                Screen{1080, 2520}, Screen{720, 1280}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        MainScene main;
        SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);  // the menu, with its top bar
        ASSERT_TRUE(main.LoadMain(screen.width, screen.height, 0));
        Scene& scene = *main.scene;
        for (int i = 0; i < 3; ++i) scene.RunFrame(kStep);
        ASSERT_TRUE(RatingCard::Offered()) << "the scene offers its card from the start";
        RatingCard::Offered()->ShowCard();
        scene.RunFrame(kStep);
        ASSERT_TRUE(scene.Find(kCard)->ActiveInHierarchy());

        const UiRect card = ScreenRect(scene, kCard);
        EXPECT_GT(card.y, 0.7f * screen.height) << "above the swipe zone, the lower 70 percent";
        EXPECT_GE(card.x, 0);
        EXPECT_LE(card.x + card.width, screen.width);
        const UiRect bar = ScreenRect(scene, "Canvas/Menu/TopBar");
        EXPECT_LE(card.y + card.height, bar.y + 0.5f) << "below the top bar";
        for (const char* button :
             {"Canvas/Menu/TopBar/SoundButton", "Canvas/Menu/TopBar/StyleButton", "Canvas/Game/Back"}) {
            const UiRect r = ScreenRect(scene, button);
            EXPECT_GT(r.width, 0) << button;
            EXPECT_FALSE(Overlap(card, r)) << button;
        }
        // Every star and Not now lie on the card, apart.
        const UiRect notNow = ScreenRect(scene, kCard + "/NotNow");
        for (const char* part : {"/Stars/Star1", "/Stars/Star5", "/NotNow"}) {
            const UiRect r = ScreenRect(scene, kCard + part);
            EXPECT_TRUE(r.x >= card.x && r.x + r.width <= card.x + card.width && r.y >= card.y &&
                        r.y + r.height <= card.y + card.height)
                << part;
        }
        // Not now shares the title's row, the stars have a row of their own: nothing overlaps.
        for (const char* star : {"/Stars/Star1", "/Stars/Star2", "/Stars/Star3", "/Stars/Star4", "/Stars/Star5"})
            EXPECT_FALSE(Overlap(ScreenRect(scene, kCard + star), notNow)) << star;
        EXPECT_FALSE(Overlap(ScreenRect(scene, kCard + "/Title"), notNow));
        // A finger's width each: 48 dp, 144 pixels on a 1080 x 1920 phone of 480 dots per inch (9 mm
        // at the 400 dots per inch of most phones that size), in proportion on the others.
        const float target = 144.0f * std::min(screen.width / 1080.0f, screen.height / 1920.0f) - 0.5f;
        for (const char* part : {"/Stars/Star1", "/Stars/Star5", "/NotNow"}) {
            EXPECT_GE(ScreenRect(scene, kCard + part).width, target) << part;
            EXPECT_GE(ScreenRect(scene, kCard + part).height, target) << part;
        }
    }
}

class CardOverTheTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(main.LoadMain(1080, 1920, 0));  // a first run: the tutorial body, swung a quarter turn
        services.emplace(RecordingServices::Install());
        backend.RunFor(2, kStep);
        ASSERT_TRUE(Body());
    }
    PuzzleObject* Body() { return main.scene->FindComponent<PuzzleObject>(); }
    Vec3 Angles() { return Body()->GetTransform().EulerAngles(); }
    void Drag(Vec2 from, Vec2 to) {
        test::Drag(backend, from, to, 10, kStep);
        backend.RunFor(0.5f, kStep);
    }
    bool CardShown() { return main.scene->Find(kCard)->ActiveInHierarchy(); }

    MainScene main;
    HeadlessBackend backend{*main.scene};
    std::optional<RecordingServices> services;
};

TEST_F(CardOverTheTutorial, DragsThatBeginOnTheCardNeverTurnTheBodyWhichStillTurnsBesideIt) {
    RatingCard::Offered()->ShowCard();
    backend.RunFrame(kStep);
    const Vec3 before = Angles();
    // From the title, from a star and from Not now, each down across the body and off the card.
    for (const char* from : {"/Title", "/Stars/Star3", "/NotNow"}) {
        Drag(Centre(ScreenRect(*main.scene, kCard + from)), {700, 800});
        EXPECT_EQ(Angles(), before) << from;
        EXPECT_TRUE(CardShown()) << "a press that slid off is no choice: " << from;
    }
    EXPECT_TRUE(services->analytics.events.empty());

    Drag({300, 800}, {360, 800});  // a short swipe across the tutorial body, too short to solve it
    EXPECT_NE(Angles(), before) << "the body turns while the card shows";
    EXPECT_TRUE(CardShown());

    const Vec2 notNow = Centre(ScreenRect(*main.scene, kCard + "/NotNow"));
    Drag(notNow, notNow);
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(services->analytics.events,
              (std::vector<RecordingAnalytics::Event>{{"rate_answer", "stars", 0}}));
}

TEST(ShippedRateCard, ASolvesRequestWaitsUntilTheCelebrationIsOverAndOthersShowAtOnce) {
    MainScene main;
    ASSERT_TRUE(main.LoadMain(1080, 1920, 0));
    Scene& scene = *main.scene;
    for (int i = 0; i < 3; ++i) scene.RunFrame(kStep);
    auto* card = dynamic_cast<RateCard*>(RatingCard::Offered());
    ASSERT_NE(card, nullptr);
    ASSERT_GT(card->ShowDelay, 0);
    // The tutorial is being played: its body is not solved, so a request shows the card at once.
    card->ShowCard();
    scene.RunFrame(kStep);
    EXPECT_TRUE(scene.Find(kCard)->ActiveInHierarchy());
    card->Answer(0);

    // Solved: the card waits ShowDelay seconds, past the roll and the word of the solve.
    auto* controller = scene.FindComponent<PuzzleController>();
    for (float t = 0; t < 1.2f; t += kStep) scene.RunFrame(kStep);
    controller->TouchMove({100, 0});
    ASSERT_TRUE(controller->Solved());
    card->ShowCard();
    card->ShowCard();  // a second request while one waits is the same request
    for (float t = 0; t < card->ShowDelay - 0.1f; t += kStep) {
        scene.RunFrame(kStep);
        ASSERT_FALSE(scene.Find(kCard)->ActiveInHierarchy()) << "at " << t << " s";
    }
    EXPECT_FALSE(scene.Find("Canvas/Game/Celebration/Banner")->ActiveSelf()) << "the word has gone";
    for (int i = 0; i < 10; ++i) scene.RunFrame(kStep);
    EXPECT_TRUE(scene.Find(kCard)->ActiveInHierarchy());
    EXPECT_TRUE(card->Showing());
    EXPECT_FALSE(card->Pending());
}

}  // namespace
}  // namespace ts::scenetest
