// What the keyboard focus and the page's twins cost on the shipped menu (60 tiles, the top bar): one
// look over the focusable buttons (KeyboardFocus::Collect, a hit test each, as the browser's twins
// take every ten frames and Tab takes once), their names, and one Tab, beside the menu's own frame
// as the baseline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameComponents.h"
#include "platform/input/Input.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/core/PlatformEvent.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneAssets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/KeyboardFocus.h"
#include "save/SavedGame.h"

namespace ts {
namespace {

// Times four loops over the shipped main scene, run without a window or drawing. Each benchmark
// builds its own Menu before its loop, so loading and settling stay untimed, and the Menu's
// destructor clears the shared state for the next one. The cost of a Tab is FrameWithTab less
// MenuFrame, and that of the names is CollectAndName less CollectFocusable.
constexpr float kStep = 1.0f / 60;

struct Menu {
    std::shared_ptr<ComponentRegistry> registry = std::make_shared<ComponentRegistry>();
    std::unique_ptr<Scene> scene;
    // Borrowed from the scene's EventSystem, so it must not be used once the scene is gone. It
    // stays null if the scene fails to load or has no EventSystem.
    KeyboardFocus* focus = nullptr;

    Menu() {
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "bench");
        SavedGame::Shared().LoadGame(60);
        SavedGame::Shared().SetTutorial();
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(Resources::Shared(), registry);
        scene = std::make_unique<Scene>(1);
        InputOf(*scene).SetScreen(1080, 1920, 400);
        // LoadScene returns a fault on failure, so a true result means there is no menu to run.
        if (LoadScene(*scene, "main", *registry, SceneAssets::FromResources())) return;
        // Two simulated seconds (120 steps of 1/60 s), so what the menu does on opening is kept
        // out of the timings.
        for (int i = 0; i < 120; ++i) scene->RunFrame(kStep);
        if (auto* events = scene->FindComponent<EventSystem>()) focus = events->Focus();
    }
    ~Menu() {
        // The scene goes before the singletons are reset, since its components may still use them
        // while shutting down.
        scene->Shutdown();
        scene.reset();
        Singletons::ResetAll();
    }
};

void MenuFrame(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) menu.scene->RunFrame(kStep);
}

void CollectFocusable(benchmark::State& state) {
    Menu menu;
    if (!menu.focus) return state.SkipWithError("no event system");
    std::vector<KeyboardFocus::Target> targets;
    for (auto _ : state) {
        menu.focus->Collect(targets);
        benchmark::DoNotOptimize(targets.data());
    }
    // The size left by the last pass, reported as a plain count and not averaged over iterations.
    state.counters["buttons"] = static_cast<double>(targets.size());
}

void CollectAndName(benchmark::State& state) {
    Menu menu;
    if (!menu.focus) return state.SkipWithError("no event system");
    // Both vectors live outside the loop, so later passes reuse their storage.
    std::vector<KeyboardFocus::Target> targets;
    std::vector<std::string> names;
    for (auto _ : state) {
        menu.focus->Collect(targets);
        names.resize(targets.size());
        for (std::size_t i = 0; i < targets.size(); ++i) names[i] = KeyboardFocus::NameOf(*targets[i].button);
        benchmark::DoNotOptimize(names.data());
    }
}

void FrameWithTab(benchmark::State& state) {
    Menu menu;
    PlatformEvent tab;
    tab.kind = PlatformEvent::Kind::KeyDown;
    tab.key = Key::Tab;
    for (auto _ : state) {
        // Queued before the frame, so that each timed frame has one Tab press waiting for it.
        menu.scene->QueueEvent(tab);
        menu.scene->RunFrame(kStep);
    }
}

}  // namespace
}  // namespace ts

// The functions sit in an unnamed namespace inside ts, so they can be named as ts:: only within
// this file.
BENCHMARK(ts::MenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ts::CollectFocusable)->Unit(benchmark::kMicrosecond);
BENCHMARK(ts::CollectAndName)->Unit(benchmark::kMicrosecond);
BENCHMARK(ts::FrameWithTab)->Unit(benchmark::kMicrosecond);
