// The whole game with the keyboard alone, in the shipped scene on the headless screen: a first run's
// puzzle turned with the arrows until it is solved, Next by Tab and Enter, a menu tile by Tab and
// Enter, and Back again; on every screen each button the keyboard reaches has a name to be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainSceneKit.h"
#include "app/ScreenReader.h"
#include "platform/input/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/input/DeviceLocale.h"
#include "platform/core/PlatformEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/KeyboardFocus.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"

namespace ts::scenetest {
namespace {

constexpr float kStep = 1.0f / 60;

class KeyboardPlay : public ::testing::Test {
protected:
    MainScene game;

    Scene& GetScene() { return *game.scene; }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kStep) GetScene().RunFrame(kStep);
    }
    void Key(ts::Key key, PlatformEvent::Kind kind = PlatformEvent::Kind::KeyDown) {
        PlatformEvent e;
        e.kind = kind;
        e.key = key;
        GetScene().QueueEvent(e);
        GetScene().RunFrame(kStep);
    }
    KeyboardFocus& Focus() { return *GetScene().FindComponent<EventSystem>()->Focus(); }
    std::string FocusedName() {
        Button* b = Focus().Focused();
        return b ? KeyboardFocus::NameOf(*b) : "";
    }
    // Tabs until the focus stands on the button named `name`; false when a round finds none.
    bool TabTo(const std::string& name) {
        for (int i = 0; i < 100; ++i) {
            Key(ts::Key::Tab);
            if (FocusedName() == name) return true;
        }
        return false;
    }
    // The names of every button the keyboard reaches now, and the count of those without one.
    int Unnamed(std::string& names) {
        std::vector<KeyboardFocus::Target> targets;
        Focus().Collect(targets);
        int unnamed = 0;
        names.clear();
        for (const auto& t : targets) {
            const std::string name = KeyboardFocus::NameOf(*t.button);
            if (name.empty()) ++unnamed;
            names += "[" + name + "]";
        }
        return unnamed;
    }
};

TEST_F(KeyboardPlay, TheArrowsSolveTheFirstPuzzleAndTabAndEnterGoOnToAPuzzleAndBack) {
    ASSERT_TRUE(game.LoadMain(1080, 1920, 200));
    Run(1.5f);
    EXPECT_EQ(ScreenReader::ScreenName(GetScene()), "How to play");
    auto* body = GetScene().FindComponent<PuzzleObject>();
    auto* controller = GetScene().FindComponent<PuzzleController>();
    ASSERT_TRUE(body && controller);

    // The tutorial is turned a quarter turn about the upright axis: Right held until the body comes
    // near its solution, as a player watching it would, then let go.
    const float start = body->DistanceToSolution();
    EXPECT_GT(start, 30.0f);
    Key(ts::Key::Right);
    for (int frame = 0; frame < 240 && body->DistanceToSolution() > 6; ++frame) GetScene().RunFrame(kStep);
    Key(ts::Key::Right, PlatformEvent::Kind::KeyUp);
    Run(3.0f);
    ASSERT_TRUE(controller->Solved()) << "distance left " << body->DistanceToSolution();
    EXPECT_EQ(ScreenReader::ScreenName(GetScene()), "Solved!");

    std::string names;
    EXPECT_EQ(Unnamed(names), 0) << names;
    EXPECT_FALSE(Focus().RingShown()) << "no ring before the keyboard moves the focus";
    ASSERT_TRUE(TabTo("Next")) << "the solved screen's buttons: " << names;
    EXPECT_TRUE(Focus().RingShown());
    Key(ts::Key::Enter);
    Run(2.5f);
    EXPECT_EQ(ScreenReader::ScreenName(GetScene()), "Menu");
    EXPECT_EQ(Unnamed(names), 0) << names;
    EXPECT_NE(names.find("[Puzzle 1]"), std::string::npos) << names;
    EXPECT_NE(names.find("[Locked]"), std::string::npos) << "a closed stage's tiles: " << names;
    EXPECT_NE(names.find("[Sound]"), std::string::npos) << names;

    ASSERT_TRUE(TabTo("Puzzle 1")) << names;
    Key(ts::Key::Space);
    Run(2.5f);
    EXPECT_EQ(controller->GetPuzzleNum(), 1);
    EXPECT_EQ(ScreenReader::ScreenName(GetScene()), "Puzzle 1");
    EXPECT_EQ(Unnamed(names), 0) << names;
    ASSERT_TRUE(TabTo("Back")) << names;
    Key(ts::Key::Enter);
    Run(2.5f);
    EXPECT_EQ(ScreenReader::ScreenName(GetScene()), "Menu") << "back on the menu";
}

TEST_F(KeyboardPlay, InRussianTheButtonsAndTheScreenAreNamedInRussian) {
    DeviceLocale::Shared().SetLanguage(SystemLanguage::Russian);
    SavedGame::Shared().SetTutorial();
    SavedGame::Shared().SetCompletePuzzle(1);
    SavedGame::Shared().SaveGame();  // the menu loads the saved game when it wakes
    ASSERT_TRUE(game.LoadMain(1080, 1920, 200));
    Run(2.0f);
    EXPECT_EQ(ScreenReader::LanguageTag(), "ru");
    EXPECT_EQ(ScreenReader::ScreenName(GetScene()), "Меню");
    std::string names;
    EXPECT_EQ(Unnamed(names), 0) << names;
    for (const char* name : {"[Головоломка 1: Пицца]", "[Головоломка 2]", "[Закрыто]", "[Звук]", "[День или ночь]"})
        EXPECT_NE(names.find(name), std::string::npos) << name << " in " << names;
    EXPECT_EQ(names.find("Puzzle"), std::string::npos) << "no English name: " << names;
}

}  // namespace
}  // namespace ts::scenetest
