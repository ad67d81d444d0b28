// Start-up of the shipped scene: the menu's object is active when the scene loads, so its grid loads the
// saved game when it wakes, before any component starts; the flow then starts on that saved game and,
// on a first run, hides the menu for the tutorial before the grid ever starts.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameComponents.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "puzzle/PuzzleObject.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts {
namespace {

// Brings up the shipped "main" scene on an in-memory preference store and checks it at two
// moments: straight after loading, when only waking has happened, and after one frame, when
// components have started. Each test writes its preferences first, or none for a first run, then
// calls Load and then RunFrame. Preferences written after Load would come too late, because the
// grid reads the saved game while the scene loads. The shared singletons carry state between these
// steps, so they are reset around each test.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because the shared Resources gets its root and template loader
        // below.
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "start-up-test");
        Resources::Shared().SetRoot(std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets");
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(Resources::Shared(), registry);
    }
    void TearDown() override {
        // The scene goes before the singletons, so its components are destroyed while the shared
        // objects still exist.
        scene.reset();
        Singletons::ResetAll();
    }
    void Load() {
        scene = std::make_unique<Scene>(1);
        // The screen size is set before loading, so components that wake during the load already
        // find 1080 by 1920.
        InputOf(*scene).SetScreen(1080, 1920, 0);
        const auto error = LoadScene(*scene, "main", *registry, SceneAssets::FromResources());
        ASSERT_FALSE(error) << error->Text();
    }
    SceneObject& Find(std::string_view path) {
        SceneObject* found = scene->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }

    std::shared_ptr<ComponentRegistry> registry = std::make_shared<ComponentRegistry>();
    std::unique_ptr<Scene> scene;
};

TEST_F(StartUp, TheSavedGameIsLoadedWhenTheSceneLoadsBeforeAnythingStarts) {
    SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
    SPlayerPrefs::SetInt(SaveKeys::Puzzle(5), 1);
    // Puzzles count from 0, so 59 is the last of 60; finding it loaded shows that the read reaches
    // the end of the range.
    SPlayerPrefs::SetInt(SaveKeys::Puzzle(59), 1);
    Load();
    EXPECT_EQ(scene->Time().frameCount, 0u) << "no frame has run";
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(5)) << "the menu's grid woke and loaded the saved game";
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(59)) << "for all 60 puzzles";
    EXPECT_EQ(SavedGame::Shared().GetCountCompletePuzzle(), 2);

    // One frame is needed because the grid makes its tiles when it starts, not when it wakes.
    scene->RunFrame(1.0f / 60);
    EXPECT_TRUE(Find("Canvas/Menu").ActiveSelf()) << "a later run starts on the menu";
    EXPECT_EQ(Find("Canvas/Menu/Viewport/Content").ChildCount(), 60u + 7u) << "60 tiles and 7 stage headers";
    EXPECT_EQ(scene->FindComponent<PuzzleObject>(), nullptr);
}

TEST_F(StartUp, AFirstRunHidesTheMenuForTheTutorialBeforeItsGridStarts) {
    Load();
    EXPECT_TRUE(Find("Canvas/Menu").ActiveSelf()) << "active when the scene loads, even on a first run";
    // No preference was written, and on such an empty store GetTutorial answers true.
    EXPECT_TRUE(SavedGame::Shared().GetTutorial());
    EXPECT_FALSE(SavedGame::Shared().GetCompletePuzzle(0)) << "but loaded: an entry for each puzzle";

    scene->RunFrame(1.0f / 60);
    EXPECT_FALSE(Find("Canvas/Menu").ActiveSelf());
    // The flow hid the menu within this same frame, before the grid's start, so not one of the 67
    // children was made.
    EXPECT_EQ(Find("Canvas/Menu/Viewport/Content").ChildCount(), 0u) << "the grid starts when the menu first shows";
    const PuzzleObject* body = scene->FindComponent<PuzzleObject>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Object().Name(), "0") << "the tutorial is puzzle 0";
}

}  // namespace
}  // namespace ts
