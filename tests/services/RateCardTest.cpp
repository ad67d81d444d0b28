// The rating card: hidden until the prompt asks for it, shown once, closed by any of its six choices,
// each answer noted once; presses on it reach its buttons or nothing below it; its background follows
// the style; the desktop's prompt shows it and the answer lands in the analytics file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneAssets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/CardRatingPrompt.h"
#include "platform/backend/desktop/services/DesktopServices.h"
#include "platform/backend/desktop/services/JsonLinesAnalytics.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/RecordingServices.h"
#include "platform/services/Services.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "save/SavedGame.h"
#include "services/RateCard.h"
#include "support/Gestures.h"
#include "support/TestFiles.h"

namespace ts::test {
namespace {

// One frame at sixty frames a second. Every wait in these tests is a count of such frames, with no
// real time passing.
constexpr float kStep = 1.0f / 60;
// These two must stay equal to DayBack and NightBack in the scene text below, because BackColor is
// compared with them exactly.
constexpr Color kDay{0.1f, 0.2f, 0.3f, 1};
constexpr Color kNight{0.4f, 0.5f, 0.6f, 1};

// A canvas with a button under the whole screen, a style button in the top-left corner and the card.
// The card is switched on in the file: the component hides it when it wakes.
constexpr const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"kind": "EventSystem"}]},
  {"name": "Canvas",
   "components": [{"kind": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}],
   "children": [
    {"name": "Below",
     "components": [
      {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"kind": "Image"}, {"kind": "Button"}]},
    {"name": "Style",
     "components": [
      {"kind": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [100, -100], "sizeDelta": [120, 120]},
      {"kind": "Image"}, {"kind": "Button"}]},
    {"name": "Rate",
     "components": [
      {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"kind": "RateCard", "Card": "Canvas/Rate/Card", "Back": "Canvas/Rate/Card",
       "Stars": ["Canvas/Rate/Card/S1", "Canvas/Rate/Card/S2", "Canvas/Rate/Card/S3", "Canvas/Rate/Card/S4", "Canvas/Rate/Card/S5"],
       "NotNow": "Canvas/Rate/Card/NotNow", "StyleButton": "Canvas/Style",
       "DayBack": [0.1, 0.2, 0.3, 1], "NightBack": [0.4, 0.5, 0.6, 1]}],
     "children": [
      {"name": "Card",
       "components": [
        {"kind": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -250], "sizeDelta": [900, 230]},
        {"kind": "Image", "color": [1, 1, 1, 1]}],
       "children": [
        {"name": "S1", "components": [{"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [80, 80], "sizeDelta": [92, 92]}, {"kind": "Image"}, {"kind": "Button"}]},
        {"name": "S2", "components": [{"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [180, 80], "sizeDelta": [92, 92]}, {"kind": "Image"}, {"kind": "Button"}]},
        {"name": "S3", "components": [{"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [280, 80], "sizeDelta": [92, 92]}, {"kind": "Image"}, {"kind": "Button"}]},
        {"name": "S4", "components": [{"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [380, 80], "sizeDelta": [92, 92]}, {"kind": "Image"}, {"kind": "Button"}]},
        {"name": "S5", "components": [{"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [480, 80], "sizeDelta": [92, 92]}, {"kind": "Image"}, {"kind": "Button"}]},
        {"name": "NotNow", "components": [{"kind": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-180, 80], "sizeDelta": [290, 100]}, {"kind": "Image"}, {"kind": "Button"}]}]}]}]}
]})";

// A button, by its name under the card, and the star count its answer must carry; NotNow answers
// with 0, which no star does.
struct Choice {
    const char* button;
    int stars;
};
const Choice kChoices[] = {{"S1", 1}, {"S2", 2}, {"S3", 3}, {"S4", 4}, {"S5", 5}, {"NotNow", 0}};

class RateCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because the preference store and the services installed next are
        // shared state: a later reset would take them away again, and without one the style and
        // the services of the previous test would leak in.
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "rate-card-test");
        services.emplace(RecordingServices::Install());
        scene = std::make_unique<Scene>(1);
        backend = std::make_unique<HeadlessBackend>(*scene);
        // The screen has the size of the canvas's reference resolution, so the scale is 1 and the
        // numbers in the scene text are pixels. The card is 900 wide around the middle and hangs
        // 250 below the top, so it covers x from 90 to 990 and y from 1440 to 1670, with y growing
        // upwards.
        backend->SetScreen(1080, 1920, 0);
        ComponentRegistry registry;
        RegisterGameComponents(registry);
        // The loader returns an error object on failure and an empty one on success, hence the
        // check for false.
        const auto error = LoadSceneText(*scene, kScene, "card.json", registry, SceneAssets::FromResources());
        ASSERT_FALSE(error) << error->Text();
        card = scene->Find("Canvas/Rate")->GetComponent<RateCard>();
        ASSERT_TRUE(card);
        // Below fills the whole screen, so this counter rises for a click that neither the card
        // nor the style button took.
        scene->Find("Canvas/Below")->GetComponent<Button>()->onClick.AddListener([this] { ++belowClicks; });
        // The components wake and start in this first frame at the latest, so each test begins
        // with a card that has already hidden itself.
        backend->RunFrame(kStep);
    }
    void TearDown() override {
        // The backend holds a reference to the scene, so it goes first; the shared state goes
        // last, since components may still use it while the scene shuts down.
        backend.reset();
        if (scene) scene->Shutdown();
        scene.reset();
        Singletons::ResetAll();
    }

    bool CardShown() const { return scene->Find("Canvas/Rate/Card")->ActiveInHierarchy(); }
    Vec2 Centre(const std::string& path) const {
        const UiRect r = scene->Find(path)->GetComponent<RectTransform>()->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A finger down at `from`, moved to `to` over a few frames, and lifted there.
    void Drag(Vec2 from, Vec2 to) {
        test::Drag(*backend, from, to, 4, kStep);
        backend->RunFrame(kStep);
    }
    void Tap(const std::string& path) { Drag(Centre(path), Centre(path)); }
    std::vector<RecordingAnalytics::Event> Answers() const {
        std::vector<RecordingAnalytics::Event> answers;
        for (const auto& e : services->analytics.events)
            if (e.event == "rate_answer") answers.push_back(e);
        return answers;
    }
    Color BackColor() const { return scene->Find("Canvas/Rate/Card")->GetComponent<Image>()->color; }

    std::optional<RecordingServices> services;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessBackend> backend;
    // Owned by the scene: once a test has destroyed Rate this pointer must not be used.
    RateCard* card = nullptr;
    int belowClicks = 0;
};

TEST_F(RateCardTest, WakesHiddenAndIsTheOfferedCardUntilItIsDestroyed) {
    EXPECT_FALSE(CardShown()) << "hidden when it wakes, whatever the file says";
    EXPECT_FALSE(card->Showing());
    // Compared through the interface type, since Offered hands out the interface and not the
    // concrete component.
    EXPECT_EQ(RatingCard::Offered(), static_cast<RatingCard*>(card));
    EXPECT_TRUE(services->analytics.events.empty());

    scene->Find("Canvas/Rate")->Destroy();
    // The offer is read only after a frame has run, which gives the destruction time to take
    // effect.
    backend->RunFrame(kStep);
    EXPECT_EQ(RatingCard::Offered(), nullptr);
}

TEST_F(RateCardTest, EachChoiceClosesTheCardAndNotesItsStarsOnce) {
    for (const Choice& choice : kChoices) {
        SCOPED_TRACE(choice.button);
        const std::size_t before = Answers().size();
        card->ShowCard();
        card->ShowCard();  // asked again while it shows: still one showing
        backend->RunFrame(kStep);
        ASSERT_TRUE(CardShown());

        Tap(std::string("Canvas/Rate/Card/") + choice.button);
        ASSERT_EQ(Answers().size(), before + 1);
        EXPECT_EQ(Answers().back(), (RecordingAnalytics::Event{"rate_answer", "stars", choice.stars}));
        if (choice.stars > 0) {
            EXPECT_TRUE(CardShown()) << "a star says thank you before the card leaves";
            EXPECT_TRUE(card->Thanking());
            EXPECT_FALSE(scene->Find("Canvas/Rate/Card/S1")->ActiveInHierarchy()) << "the stars make way";
        } else {
            EXPECT_FALSE(CardShown()) << "Not now leaves at once";
            EXPECT_FALSE(card->Showing());
        }

        // Later choices of the same showing are not noted: a second press where the button was, or
        // one that reaches the card some other way.
        Tap(std::string("Canvas/Rate/Card/") + choice.button);
        card->Answer(3);
        EXPECT_EQ(Answers().size(), before + 1);

        backend->RunFor(1.25f, kStep);  // the thanks last 1.2 s
        EXPECT_FALSE(CardShown());
        EXPECT_FALSE(card->Showing());
        EXPECT_FALSE(card->Thanking());
        EXPECT_TRUE(scene->Find("Canvas/Rate/Card/S1")->ActiveSelf()) << "ready for a later showing";
    }
    EXPECT_EQ(services->analytics.events.size(), std::size(kChoices)) << "nothing but the answers";
    EXPECT_EQ(services->rating.requests, 0) << "the card never asks for the prompt itself";
}

TEST_F(RateCardTest, PressesOnTheCardReachItsButtonsOrNothingBelowIt) {
    card->ShowCard();
    backend->RunFrame(kStep);
    // Its background, between the stars and Not now; then off a star before the finger lifts.
    const UiRect r = scene->Find("Canvas/Rate/Card")->GetComponent<RectTransform>()->ScreenRect();
    Drag({r.x + r.width * 0.5f, r.y + r.height * 0.85f}, {r.x + r.width * 0.5f, 400});
    Drag(Centre("Canvas/Rate/Card/S2"), {540, 400});
    EXPECT_EQ(belowClicks, 0);
    EXPECT_TRUE(CardShown()) << "no choice was made";
    EXPECT_TRUE(Answers().empty());

    Tap("Canvas/Rate/Card/S2");
    Tap("Canvas/Rate/Card/S2");  // the card thanks, the star has gone: its background takes the press
    EXPECT_EQ(Answers().size(), 1u);
    EXPECT_EQ(belowClicks, 0);
    backend->RunFor(1.25f, kStep);
    Tap("Canvas/Rate/Card/S2");  // the card has left: the press goes to what lies below
    EXPECT_EQ(Answers().size(), 1u);
    EXPECT_EQ(belowClicks, 1);
}

TEST_F(RateCardTest, TheBackgroundTakesTheStyleWhenItStartsShowsAndTheStyleButtonIsPressed) {
    EXPECT_EQ(BackColor(), kDay);
    // SetStyle takes no value and switches to the other style, so the call here gives night and
    // the one in the listener below brings back 0, day.
    SavedGame::Shared().SetStyle();  // night, while the card is hidden
    card->ShowCard();
    // No frame runs between ShowCard and this check, so showing must itself refresh the colour;
    // otherwise the old one would be seen for a frame.
    EXPECT_EQ(BackColor(), kNight) << "read again when it shows";

    // The style button's own handler changes the style; the card follows by the next frame.
    scene->Find("Canvas/Style")->GetComponent<Button>()->onClick.AddListener([] {
        SavedGame::Shared().SetStyle();
    });
    // Tap runs one more frame after the finger lifts, and by its end the card must have taken the
    // new colour.
    Tap("Canvas/Style");
    EXPECT_EQ(SavedGame::Shared().GetStyle(), 0);
    EXPECT_EQ(BackColor(), kDay);
    EXPECT_TRUE(CardShown()) << "the style button is no choice";
}

// Turns each line of the file into "event param value". An absent field reads as empty text or -1,
// so an event with no parameter and value 0 gives "rate_prompt  0", with two spaces. A missing
// file gives an empty list.
std::vector<std::string> EventsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        // Parsing with exceptions switched off returns a discarded value for a bad line, which is
        // then listed as it stands, so the comparison fails and shows it.
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded()) {
            events.push_back("(not JSON) " + line);
            continue;
        }
        events.push_back(event.value("event", "") + " " + event.value("param", "") + " " +
                         std::to_string(event.value("value", -1)));
    }
    return events;
}

TEST_F(RateCardTest, TheDesktopPromptShowsTheOfferedCardAndTheAnswerLandsInTheAnalyticsFile) {
    testing::ScratchFolder folder;
    services.reset();
    InstallDesktopServices({.dataFolder = folder.Path(), .openFiles = false});
    const auto file = folder.Path() / JsonLinesAnalytics::kFileName;

    Services::Rating().ShowRate();
    EXPECT_TRUE(card->Showing()) << "shown at once";
    backend->RunFrame(kStep);
    EXPECT_TRUE(CardShown());
    EXPECT_EQ(EventsOf(file), (std::vector<std::string>{"rate_prompt  0"}));

    // Not now: the next request asks again.
    Tap("Canvas/Rate/Card/NotNow");
    EXPECT_FALSE(CardShown());
    Services::Rating().ShowRate();
    EXPECT_TRUE(card->Showing()) << "Not now lets the next request ask";
    backend->RunFrame(kStep);

    Tap("Canvas/Rate/Card/S4");
    backend->RunFor(1.25f, kStep);
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(EventsOf(file), (std::vector<std::string>{"rate_prompt  0", "rate_answer stars 0", "rate_prompt  0",
                                                        "rate_answer stars 4"}));
    EXPECT_TRUE(CardRatingPrompt::StarsGiven());
    EXPECT_EQ(PreferencePlatform::Store().GetText("RatingCardStarsGiven"), "1") << "under a name of its own";

    // Stars given: the request is still made and noted, the platform declines it.
    Services::Rating().ShowRate();
    backend->RunFrame(kStep);
    EXPECT_FALSE(card->Showing());
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(EventsOf(file).size(), 5u);

    // With no card in the scene the request is only noted.
    PreferencePlatform::Store().Delete(CardRatingPrompt::kStarsGivenName);
    scene->Find("Canvas/Rate")->Destroy();
    backend->RunFrame(kStep);
    Services::Rating().ShowRate();
    EXPECT_EQ(EventsOf(file).size(), 6u);
    EXPECT_EQ(EventsOf(file).back(), "rate_prompt  0");
}

}  // namespace
}  // namespace ts::test
