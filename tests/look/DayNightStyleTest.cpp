// The day and night style: the button switches and stores it, the controller re-colours the screen
// from the saved value, and the menu's tiles follow only while the menu's own object is on.
#include <gtest/gtest.h>

#include <memory>

#include "flow/UIManager.h"
#include "look/DayNightButton.h"
#include "look/DayNightController.h"
#include "menu/ItemScrollView.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Texture.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"
#include "scene/MainSceneKit.h"

namespace ts {
namespace {

// Checks that a saved day or night style reaches the screen, first on a small hand-built scene and
// then on the shipped one. In the hand-built scene Build wires a controller and a style button to
// plain widgets and runs one frame, in which the saved style is applied; a press of the button
// then changes the stored value and the colours without another frame. ExpectStyle compares all
// coloured parts with one style. The saved value lives in an in-memory store that has to be
// installed, and filled if a test needs it, before the scene starts.
constexpr Color kDayBack{0.9f, 0.9f, 0.9f, 1};
constexpr Color kNightBack{0.1f, 0.1f, 0.2f, 1};
constexpr Color kDayTransition{0.8f, 0.7f, 0.6f, 0.3f};
constexpr Color kNightTransition{0.2f, 0.3f, 0.4f, 0.9f};

// Compares channel by channel, so a failure names the channel, and allows for float rounding of a
// few last digits.
void ExpectColor(const Color& actual, const Color& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}

// A screen with every part the controller colours, and a style button without a menu.
class Style : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared objects are dropped before the new store goes in, so no style from an earlier
        // test is left in them.
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "style-test");
    }
    void TearDown() override {
        // The scene goes first, so its components are destroyed while the shared objects they may
        // use still exist.
        scene.reset();
        Singletons::ResetAll();
    }

    // Makes the scene with the given number of transition images. The pointers kept in the fixture
    // belong to that scene and are replaced by the next Build, except for transitionImages, which
    // is only appended to.
    void Build(int transitions) {
        scene = std::make_unique<Scene>(1);
        camera = &scene->CreateObject("Camera").AddComponent<Camera>();
        head = &scene->CreateObject("Head").AddComponent<Image>();
        bottom = &scene->CreateObject("Bottom").AddComponent<Image>();
        help = &scene->CreateObject("HelpText").AddComponent<Text>();
        hint = &scene->CreateObject("HintText").AddComponent<Text>();
        label = &scene->CreateObject("Label").AddComponent<Text>();
        controller = &scene->CreateObject("Style").AddComponent<DayNightController>();
        controller->CameraMain = camera;
        controller->HeadGradient = head;
        controller->BottomGradient = bottom;
        controller->HelpButtonText = help;
        controller->HintButtonText = hint;
        controller->DayBack = kDayBack;
        controller->NightBack = kNightBack;
        controller->DayTransition = kDayTransition;
        controller->NightTransition = kNightTransition;
        controller->Labels = {Ref<Graphic>(label)};
        controller->DayLabel = {0, 0, 0.3f, 1};
        controller->NightLabel = {1, 1, 0.9f, 1};
        for (int i = 0; i < transitions; ++i) {
            Image& image = scene->CreateObject("Transition").AddComponent<Image>();
            // The first image has alpha 0.5 and the others 0, while the transition colours carry
            // 0.3 and 0.9. A controller that copied the whole colour instead of red, green and
            // blue would therefore be caught in both styles.
            image.color = {1, 1, 1, i == 0 ? 0.5f : 0.0f};
            controller->Transitions.emplace_back(&image);
            transitionImages.push_back(&image);
        }
        SceneObject& buttonObject = scene->CreateObject("StyleButton");
        buttonObject.AddComponent<Image>();
        button = &buttonObject.AddComponent<Button>();
        styleButton = &buttonObject.AddComponent<DayNightButton>();
        styleButton->SpriteDay = day;
        styleButton->SpriteNight = night;
        styleButton->Controller = controller;
        buttonImage = buttonObject.GetComponent<Image>();
        // Components start in this frame, so all fields have to be set above it; the saved style
        // shows once it has run.
        scene->RunFrame(1.0f / 60);
    }

    void ExpectStyle(bool isNight, const char* what) {
        const Color back = isNight ? kNightBack : kDayBack;
        ExpectColor(camera->backgroundColor, back, what);
        // The gradients and the two button texts take the background colour itself, whereas the
        // labels have a colour pair of their own.
        for (Graphic* graphic : {static_cast<Graphic*>(head), static_cast<Graphic*>(bottom),
                                 static_cast<Graphic*>(help), static_cast<Graphic*>(hint)})
            ExpectColor(graphic->color, back, what);
        const Color transition = isNight ? kNightTransition : kDayTransition;
        for (std::size_t i = 0; i < transitionImages.size(); ++i)
            ExpectColor(transitionImages[i]->color,
                        {transition.r, transition.g, transition.b, i == 0 ? 0.5f : 0.0f},
                        "a transition image keeps its own alpha");
        ExpectColor(label->color, isNight ? controller->NightLabel : controller->DayLabel, what);
        EXPECT_EQ(buttonImage->sprite, isNight ? night : day) << what;
    }

    // Two empty sprites are enough, since the checks compare which object is shown and not what it
    // holds.
    std::shared_ptr<Sprite> day = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> night = std::make_shared<Sprite>();
    std::unique_ptr<Scene> scene;
    Camera* camera = nullptr;
    Image* head = nullptr;
    Image* bottom = nullptr;
    Text* help = nullptr;
    Text* hint = nullptr;
    Text* label = nullptr;
    std::vector<Image*> transitionImages;
    DayNightController* controller = nullptr;
    Button* button = nullptr;
    DayNightButton* styleButton = nullptr;
    Image* buttonImage = nullptr;
};

TEST_F(Style, StartsInTheSavedStyle) {
    const struct {
        const char* what;
        int stored;  // -1: nothing stored
        bool isNight;
    } cases[] = {
        {"a first run: nothing stored is day", -1, false},
        {"day stored", 0, false},
        {"night stored", 1, true},
    };
    for (const auto& c : cases) {
        // The images of the previous case died with its scene, so their pointers must go before
        // Build adds new ones.
        transitionImages.clear();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "style-test");
        // For -1 the key is left absent instead of being written, which is the state of a first
        // run.
        if (c.stored >= 0) SPlayerPrefs::SetInt(SaveKeys::Style, c.stored);
        Build(2);
        ExpectStyle(c.isNight, c.what);
    }
}

TEST_F(Style, EachPressSwitchesStoresAndShowsTheStyleAtOnce) {
    Build(2);
    for (int press = 1; press <= 3; ++press) {
        button->onClick.Invoke();
        // The run starts in day with nothing stored, so presses 1 and 3 give night and press 2
        // gives day again.
        const bool isNight = press % 2 == 1;
        EXPECT_EQ(SavedGame::Shared().GetStyle(), isNight ? 1 : 0);
        // The default of -1 tells a missing key from a stored 0, so the day case cannot pass
        // without a write.
        EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Style, -1), isNight ? 1 : 0) << "stored at once";
        ExpectStyle(isNight, "in the frame of the press, without animation");
    }
}

TEST_F(Style, AppliesTheRestWithoutTransitionsOrMissingParts) {
    Build(0);
    // Cleared after the first frame, so the press itself has to cope with the gaps. The hint text
    // is checked because it comes after the missing help text: stopping at the first gap would
    // leave it in day.
    controller->BottomGradient = nullptr;
    controller->HelpButtonText = nullptr;
    button->onClick.Invoke();
    ExpectColor(camera->backgroundColor, kNightBack, "no transitions: the camera still follows");
    ExpectColor(head->color, kNightBack, "no transitions: the gradient still follows");
    ExpectColor(hint->color, kNightBack, "a missing part is skipped, the next one coloured");
}

// The shipped scene: tiles re-colour on a switch only while the menu's own object is on.
class ShippedStyle : public ::testing::Test {
protected:
    void Load(int style) {
        // Both values must be stored before LoadMain, because the scene starts from what is saved.
        SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
        SPlayerPrefs::SetInt(SaveKeys::Style, style);
        ASSERT_TRUE(main.LoadMain(1080, 1920, 0));
        for (int i = 0; i < 3; ++i) main.scene->RunFrame(1.0f / 60);
        tile = FirstTile();
        ASSERT_NE(tile, nullptr);
        press = main.scene->Find("Canvas/Menu/TopBar/StyleButton")->GetComponent<DayNightButton>();
        ASSERT_NE(press, nullptr);
    }
    // Returns the image of the first child of the menu's content that carries an ItemScrollView,
    // passing over other children. The result is null if the content is not found or holds no such
    // child.
    Image* FirstTile() {
        SceneObject* content = main.scene->Find("Canvas/Menu/Viewport/Content");
        for (std::size_t i = 0; content && i < content->ChildCount(); ++i)
            if (content->Child(i).GetComponent<ItemScrollView>())
                return content->Child(i).GetComponent<Image>();
        return nullptr;
    }
    Color Background() { return main.scene->FindComponent<Camera>()->backgroundColor; }
    const DayNightController& Controller() {
        return *main.scene->Find("Style")->GetComponent<DayNightController>();
    }

    scenetest::MainScene main;
    Image* tile = nullptr;
    DayNightButton* press = nullptr;
};

TEST_F(ShippedStyle, ANightRunStartsInNight) {
    Load(1);
    // The expected colours are read from the scene's own components, so re-colouring the scene
    // does not break the test.
    ExpectColor(Background(), Controller().NightBack, "the camera");
    ExpectColor(tile->color, main.scene->FindComponent<ItemScrollView>()->ColorNight, "the tiles");
    EXPECT_EQ(main.scene->Find("Canvas/Menu/TopBar/StyleButton/Icon")->GetComponent<Image>()->sprite,
              press->SpriteNight);
}

TEST_F(ShippedStyle, TheMenuFollowsOnlyWhileItShows) {
    Load(0);
    const ItemScrollView& item = *main.scene->FindComponent<ItemScrollView>();
    press->PressButton();
    ExpectColor(tile->color, item.ColorNight, "the menu shows: its tiles follow at once");

    main.scene->FindComponent<UIManager>()->StartPuzzle(1);
    // A second and a half of frames lets the change from menu to puzzle finish; the menu's object
    // is switched off by then.
    for (int i = 0; i < 90; ++i) main.scene->RunFrame(1.0f / 60);
    ASSERT_FALSE(main.scene->Find("Canvas/Menu")->ActiveSelf()) << "a puzzle shows";
    // Back to day. The camera taking DayBack proves that the style did change, which gives the
    // tile's unchanged night colour its meaning.
    press->PressButton();
    ExpectColor(Background(), Controller().DayBack, "the camera follows during a puzzle");
    ExpectColor(tile->color, item.ColorNight, "the hidden menu is left for the flow to refresh");
}

}  // namespace
}  // namespace ts
