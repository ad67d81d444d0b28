#pragma once
// Runs of the game as the outside services see them: a preference store that outlives a run, recording
// services installed afresh for each run, and a scene with the analytics component, the puzzle controller
// and the flow, whose starts are the run's start.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "flow/UIManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Material.h"
#include "platform/services/RecordingServices.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"
#include "services/AnalyticsController.h"

namespace ts::test {

inline constexpr const char* kServicesDevice = "services-test-device";
inline constexpr int kPuzzles = 8;
inline constexpr float kFrame = 1.0f / 60;

class GameRuns : public ::testing::Test {
protected:
    void SetUp() override { BeginRun(); }
    void TearDown() override {
        scene.reset();
        Singletons::ResetAll();
        store = nullptr;
    }

    // Ends the run in progress, if any (its solved puzzles are saved, as on the pause before a quit), and
    // starts the next on the same store, up to and including the first frame: the saved game is
    // loaded, then the analytics component and the flow start.
    void NextRun() {
        if (scene) SavedGame::Shared().SaveGame();
        scene.reset();
        BeginRun();
        SavedGame::Shared().LoadGame(kPuzzles);
        scene = std::make_unique<Scene>();
        analytics = &scene->CreateObject("Analytics").AddComponent<AnalyticsController>();
        controller = &scene->CreateObject("Puzzle").AddComponent<PuzzleController>();
        controller->ObjectsMaterial = std::make_shared<Material>();
        flow = &scene->CreateObject("Flow").AddComponent<UIManager>();
        flow->Controller = controller;
        controller->uiManager = flow;
        scene->RunFrame(kFrame);
    }

    // Solves `puzzle` through the puzzle controller, as a player does: its body made from the shipped
    // model, turned a degree off its solution and moved by a finger. The controller marks it in the
    // saved game, tells the flow, then analytics; the body is taken away again.
    void Solve(int puzzle) {
        controller->CreatePuzzleObject(puzzle);
        for (float t = 0; t < controller->TimeCreate + 0.1f; t += kFrame) scene->RunFrame(kFrame);
        PuzzleObject* body = scene->FindComponent<PuzzleObject>();
        ASSERT_NE(body, nullptr) << "puzzle " << puzzle;
        body->GetTransform().SetEulerAngles({0, 1, 0});
        controller->TouchMove({0, 0});
        ASSERT_TRUE(SavedGame::Shared().GetCompletePuzzle(puzzle)) << "the move solves puzzle " << puzzle;
        controller->RemovePuzzleObject();
        scene->RunFrame(kFrame);
    }

    std::int32_t Stored(const char* key) { return SPlayerPrefs::GetInt(key, -1); }

    std::unique_ptr<Scene> scene;
    AnalyticsController* analytics = nullptr;
    PuzzleController* controller = nullptr;
    UIManager* flow = nullptr;
    // Called at the start of each run, after the reset: by default recording services, or none.
    virtual void InstallServices() {
        if (withServices) services.emplace(RecordingServices::Install());
    }

    std::optional<RecordingServices> services;  // empty while other services are installed
    bool withServices = true;

private:
    void BeginRun() {
        MemoryPreferenceStore kept = store ? *store : MemoryPreferenceStore();
        Singletons::ResetAll();
        auto owned = std::make_unique<MemoryPreferenceStore>(kept);
        store = owned.get();
        PreferencePlatform::Install(std::move(owned), kServicesDevice);
        services.reset();
        InstallServices();
        // Past the first-run tutorial, so that the flow opens the menu.
        SPlayerPrefs::SetInt("Tutorial", 1);
        Resources::Shared().SetRoot(std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets");  // the models
    }

    MemoryPreferenceStore* store = nullptr;  // owned by PreferencePlatform until the next reset
};

}  // namespace ts::test
