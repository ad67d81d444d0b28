// The picture menu at 10,000 tiles (5,000 rows, 1,250 stages of 8, a header before each stage after
// the first), built from the shipped templates in a scene read from text: a camera, an event system,
// a canvas and a full-screen scroll view with its content.
//
//   Build10000Tiles     the first frame, in which the menu starts: every tile and header made from its
//                       template, laid out, given its state. Target: under 250 ms. Baseline: the same
//                       first frame of the same scene with no tiles (BuildNoTiles).
//   Frame10000Tiles     one whole frame while the content scrolls, every puzzle solved, so that each of
//                       the 10,000 tiles tests its picture band that frame (those near the screen loaded
//                       during the warm-up). Baselines: the same frame with no puzzle solved (no tile
//                       tests anything: the difference is the band tests' share), and one frame of an
//                       empty scene. Frame10000TilesAnd100OwnPictures: the same frame with a stage of
//                       a hundred own pictures above the tiles (the own puzzles' goal: a hundred of them
//                       keep the menu's frame goal).
//   BandTests10000      only the tiles' per-frame work: each tile's update (the band test) for all
//                       10,000 tiles. Target, with the frame's scroll: under 1 ms. Baseline: a plain loop
//                       over the same tiles projecting their world positions with the main camera, as
//                       the test reads without the shared per-frame projection (NaiveBand10000).
//
//   bench_menu --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "menu/ItemScrollView.h"
#include "menu/MainScrollView.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "puzzle/ExtraPuzzles.h"
#include "save/SavedGame.h"
#include "support/AllocationCounter.h"

namespace ts {

// The bench's view of the menu's private parts.
struct MenuTestPeer {
    static const std::vector<Ref<ItemScrollView>>& Tiles(const MainScrollView& m) { return m.itemsList; }
    static void Tick(ItemScrollView& tile) { tile.Update(); }
    static bool LoadStarted(const ItemScrollView& tile) { return tile.textureIsLoad; }
    // As if its load had been started: the tile tests nothing any more.
    static void MarkLoadStarted(ItemScrollView& tile) { tile.textureIsLoad = true; }
};

}  // namespace ts

namespace {

using namespace ts;

constexpr int kTiles = 10000;
constexpr float kStep = 1.0f / 60;

std::string MenuScene(int tiles) {
    std::string needs = "[";
    for (int k = 0; k < tiles / 8; ++k) needs += (k ? ", " : "") + std::to_string(8 * (k + 1));
    needs += "]";
    return R"({"objects": [
  {"name": "EventSystem", "components": [{"kind": "EventSystem"}]},
  {"name": "Camera", "position": [0, 0, -10], "components": [{"kind": "Camera"}]},
  {"name": "Canvas", "components": [{"kind": "Canvas", "referenceResolution": [1080, 1920]}],
   "children": [
    {"name": "Menu", "components": [
      {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"kind": "RectMask"},
      {"kind": "Image", "color": [0, 0, 0, 0]},
      {"kind": "ScrollRect", "content": "Canvas/Menu/Content", "inertia": true, "decelerationRate": 1},
      {"kind": "MainScrollView", "ContentView": "Canvas/Menu/Content", "ItemTemplate": "UI/MenuTile",
       "GroupTemplate": "UI/MenuHeader", "CountItems": )" +
           std::to_string(tiles) + R"(, "GroupCount": 8, "GroupsNeed": )" + needs + R"(}],
     "children": [
      {"name": "Content", "components": [
        {"kind": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 100]}]}]}]}]})";
}

// Fresh singletons, an in-memory store, the shipped assets and the scene loaded, not yet run.
struct MenuRun {
    std::shared_ptr<ComponentRegistry> registry = std::make_shared<ComponentRegistry>();
    std::unique_ptr<Scene> scene;
    MainScrollView* menu = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;

    MenuRun(int tiles, bool solved, bool withMenu = true) {
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "bench");
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(Resources::Shared(), registry);
        scene = std::make_unique<Scene>(1);
        InputOf(*scene).SetScreen(1080, 1920, 420);
        if (!withMenu) return;
        if (LoadSceneText(*scene, MenuScene(tiles), "bench", *registry, SceneAssets::FromResources()))
            std::abort();
        menu = scene->FindComponent<MainScrollView>();
        content = scene->Find("Canvas/Menu/Content")->GetComponent<RectTransform>();
        scroll = scene->Find("Canvas/Menu")->GetComponent<ScrollRect>();
        if (solved)
            for (int p = 0; p < tiles; ++p) SavedGame::Shared().SetCompletePuzzle(p);
    }
    ~MenuRun() {
        scene->Shutdown();
        scene.reset();
        Singletons::ResetAll();
    }
};

void Build(benchmark::State& state, int tiles) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<MenuRun>(tiles, false);
        state.ResumeTiming();
        run->scene->RunFrame(kStep);
        state.PauseTiming();
        if (MenuTestPeer::Tiles(*run->menu).size() != static_cast<std::size_t>(tiles)) std::abort();
        run.reset();
        state.ResumeTiming();
    }
}

void Build10000Tiles(benchmark::State& state) {
    Build(state, kTiles);
}
void BuildNoTiles(benchmark::State& state) {
    Build(state, 0);
}

// Scrolls as a flick does, the scroll view moving the content in its late pass: up and down at 900
// units a second over the first 900 units, so that after the warm-up every tile that comes near has
// started its load and the rest keep testing.
struct Scroller {
    float speed = 900;
    void Step(MenuRun& run) {
        const float y = run.content->AnchoredPosition().y;
        if (y > 900) speed = -900;
        if (y < 0) speed = 900;
        run.scroll->SetVelocity({0, speed});
    }
};

// A stage of `count` own pictures above the menu's tiles (numbers 1000 up), each tile showing a
// picture mounted for it, as the own puzzles put them in.
void AddOwnPictures(int count) {
    ExtraPuzzleHooks::Stage own{"My pictures", std::to_string(count), {}};
    for (int k = 0; k < count; ++k) {
        own.tiles.push_back(1000 + k);
        Resources::Shared().MountFile("Textures/" + std::to_string(1000 + k),
                                      Resources::Shared().Root() / "UI/Icons/plus.png");
    }
    ExtraPuzzleHooks& hooks = ExtraPuzzleHooks::Shared();
    hooks.menuStages = [own] { return std::vector<ExtraPuzzleHooks::Stage>{own}; };
    hooks.showsPicture = [](int) { return true; };
}

void Frame(benchmark::State& state, bool solved, int ownPictures = 0) {
    MenuRun run(kTiles, solved);
    if (ownPictures > 0) AddOwnPictures(ownPictures);
    Scroller scroll;
    for (int i = 0; i < 240; ++i) {
        scroll.Step(run);
        run.scene->RunFrame(kStep);
    }
    // Loads started in the warm-up finish on the decode workers; let them, outside the timing.
    while (run.scene->RunningRoutineCount() > 0) run.scene->RunFrame(kStep);
    const long before = ts::test::AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        scroll.Step(run);
        run.scene->RunFrame(kStep);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(ts::test::AllocationCount() - before) / static_cast<double>(frames);
    long loading = 0;
    for (const auto& tile : MenuTestPeer::Tiles(*run.menu)) loading += MenuTestPeer::LoadStarted(*tile);
    state.counters["loads_started"] = static_cast<double>(loading);
}

void Frame10000Tiles(benchmark::State& state) {
    Frame(state, true);
}
void Frame10000TilesNoneSolved(benchmark::State& state) {
    Frame(state, false);
}
// The same frame with a hundred own pictures in a stage above the tiles. Baseline: Frame10000Tiles.
void Frame10000TilesAnd100OwnPictures(benchmark::State& state) {
    Frame(state, true, 100);
}
// The band tests' share of a whole frame: two menus with every puzzle solved, alike but for the tiles
// of the second being marked as loading already (they test nothing), scrolled alike, their frames
// taken in turns so that whatever else the machine does weighs on both; the counters give each one's
// mean frame and the difference.
void BandShareOfFrame10000(benchmark::State& state) {
    MenuRun solved(kTiles, true);
    MenuRun unsolved(kTiles, true);
    unsolved.scene->RunFrame(kStep);
    for (const auto& tile : MenuTestPeer::Tiles(*unsolved.menu)) MenuTestPeer::MarkLoadStarted(*tile);
    Scroller scrollA;
    Scroller scrollB;
    const auto frame = [&](MenuRun& run, Scroller& scroll) {
        scroll.Step(run);
        const auto start = std::chrono::steady_clock::now();
        run.scene->RunFrame(kStep);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 240; ++i) {
        frame(solved, scrollA);
        frame(unsolved, scrollB);
    }
    while (solved.scene->RunningRoutineCount() > 0) solved.scene->RunFrame(kStep);
    double withTests = 0;
    double without = 0;
    long frames = 0;
    for (auto _ : state) {
        withTests += frame(solved, scrollA);
        without += frame(unsolved, scrollB);
        ++frames;
    }
    const auto n = static_cast<double>(frames);
    state.counters["solved_frame_us"] = withTests / n;
    state.counters["unsolved_frame_us"] = without / n;
    state.counters["band_share_us"] = (withTests - without) / n;
}

void FrameEmptyScene(benchmark::State& state) {
    MenuRun run(0, false, false);
    for (auto _ : state) run.scene->RunFrame(kStep);
}

// The tiles' own per-frame work only, after a frame of scrolling has moved the content (so the shared
// projection is worked out again each time, as in a real frame).
void BandTests10000(benchmark::State& state) {
    MenuRun run(kTiles, true);
    Scroller scroll;
    for (int i = 0; i < 240; ++i) {
        scroll.Step(run);
        run.scene->RunFrame(kStep);
    }
    while (run.scene->RunningRoutineCount() > 0) run.scene->RunFrame(kStep);
    // As the scene's update pass reaches them: by pointer, in scene order.
    std::vector<ItemScrollView*> tiles;
    for (const auto& tile : MenuTestPeer::Tiles(*run.menu)) tiles.push_back(tile.Get());
    for (auto _ : state) {
        state.PauseTiming();
        scroll.Step(run);
        run.scene->RunFrame(kStep);
        state.ResumeTiming();
        for (ItemScrollView* tile : tiles) MenuTestPeer::Tick(*tile);
    }
}

void NaiveBand10000(benchmark::State& state) {
    MenuRun run(kTiles, true);
    run.scene->RunFrame(kStep);
    std::vector<ItemScrollView*> tiles;
    for (const auto& tile : MenuTestPeer::Tiles(*run.menu)) tiles.push_back(tile.Get());
    Scroller scroll;
    for (auto _ : state) {
        state.PauseTiming();
        scroll.Step(run);
        run.scene->RunFrame(kStep);
        state.ResumeTiming();
        const Camera* camera = Camera::Main(*run.scene);
        int near = 0;
        for (const ItemScrollView* tile : tiles) {
            const float y = camera->WorldToScreenPoint(tile->GetTransform().Position(), 1080, 1920).y;
            near += -960.0f < y && y < 2880.0f;
        }
        benchmark::DoNotOptimize(near);
    }
}

BENCHMARK(Build10000Tiles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BuildNoTiles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Frame10000Tiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame10000TilesNoneSolved)->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame10000TilesAnd100OwnPictures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BandShareOfFrame10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameEmptyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BandTests10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(NaiveBand10000)->Unit(benchmark::kMicrosecond);

}  // namespace
