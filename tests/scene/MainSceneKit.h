#pragma once
// The shipped game as the command line runs it, for whole-game tests: fresh singletons, an
// in-memory saved game loaded for every puzzle, the shipped assets, the game's component kinds and
// assets/Scenes/main.json loaded into a scene on a phone-sized screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/GameComponents.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "save/SavedGame.h"

namespace ts::scenetest {

inline std::filesystem::path ShippedAssets() {
    return std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets";
}

// Everything that lives for one run of the main scene. Make it, then LoadMain(); the singletons are
// reset when it is made and again when it goes, after the scene has ended.
class MainScene {
public:
    explicit MainScene(std::uint64_t seed = 1) {
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "scene-test");
        // As the game flow does at start-up: an entry for every puzzle, so that solutions are kept.
        SavedGame::Shared().LoadGame(kPuzzleCount);
        Resources::Shared().SetRoot(ShippedAssets());
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(Resources::Shared(), registry);
        scene = std::make_unique<Scene>(seed);
    }
    ~MainScene() {
        scene->Shutdown();
        scene.reset();
        Singletons::ResetAll();
    }
    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;

    // Sets the screen and loads assets/Scenes/main.json; a fault fails the test and gives false.
    bool LoadMain(int width, int height, float dpi) {
        InputOf(*scene).SetScreen(width, height, dpi);
        const auto error = LoadScene(*scene, "main", *registry, SceneAssets::FromResources());
        EXPECT_FALSE(error) << error->Text();
        return !error;
    }

    std::shared_ptr<ComponentRegistry> registry = std::make_shared<ComponentRegistry>();
    std::unique_ptr<Scene> scene;
};

}  // namespace ts::scenetest
