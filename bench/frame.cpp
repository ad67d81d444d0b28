// Processor time of one whole frame on the puzzle screen: the shipped main scene with puzzle 59 (120
// pieces) open, one scene frame (events, updates, routines, late passes) and the SceneDrawer's
// submission of it to the GLES renderer, on an offscreen window. The rasteriser's work (Mesa's
// software one here) is waited for outside the timed part, so the drawn benchmarks time a fixed number
// of frames (GpuBench.h) and each ends in seconds. Baseline in the same run: a frame of an empty scene.
//
//   bench_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// PuzzleStill: nothing moves. PuzzleTurning: the body is turned every frame, so all 120 holders
// follow and every piece matrix goes to the GPU again, as while the player drags.
// PuzzleTurningUpdateOnly: its scene frame without the drawing.
//
// Opening a puzzle, GPU work included (each iteration from a cold picture cache): OpenPuzzleFirstFrame
// is CreatePuzzleObject(59) and the frames up to the first that draws one of its pieces (they appear one
// by one), the picture decoded, its mip chain made and uploaded with the meshes (the decode and the mip
// chain run on a worker while the body is made and those frames run; the scene frame of the first that
// draws a piece waits for them if they are not done); its baseline
// BarePictureFirstFrame decodes the same picture, uploads it bare (one level, no mip chain) and draws it
// once as a sprite, in a frame of sprites alone as the game draws one. OpenPuzzlePart shows the opening piece
// by piece, on this thread: 0 the picture's decode, 1 its mip chain, 2 the model's parse (from a cold cache),
// 3 widening the 120 pieces, 4 the body made again with model and picture cached, to its first frame with a
// piece drawn (the instantiation, the widening, the meshes' upload and the drawing, the picture on the GPU
// already), 5 a frame of the puzzle screen drawn again with everything on the GPU, the rasteriser's work
// included: what any frame of that screen costs. OpenPuzzleOwnWork is OpenPuzzleFirstFrame without the
// drawing of the frames before the first piece's (see there).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "GpuBench.h"
#include "app/App.h"
#include "app/GameComponents.h"
#include "app/GameHooks.h"
#include "platform/assets/ModelTemplate.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/assets/Resources.h"
#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/graphics/Texture.h"
#include "platform/input/Input.h"
#include "puzzle/PieceOverlap.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"

namespace {

using namespace ts;

constexpr float kStep = 1.0f / 60;
constexpr glm::ivec2 kScreen{1080, 1920};

struct Gpu {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Renderer> renderer;
};

Gpu& SharedGpu() {
    static Gpu gpu = [] {
        Gpu g;
        bench::KeepDefaultSignals();
        std::string error;
        g.window = SdlWindow::Open(
            {.width = kScreen.x, .height = kScreen.y, .vsync = false, .offscreen = true}, &error);
        if (g.window) g.renderer = Renderer::Create(&error);
        if (!g.renderer) std::fprintf(stderr, "no GL ES 3.0 context: %s\n", error.c_str());
        return g;
    }();
    return gpu;
}

// The shipped game's main scene, with puzzle `puzzle` open and its creation over; none: an empty scene.
std::unique_ptr<Scene> MakeScene(std::optional<int> puzzle) {
    Singletons::ResetAll();
    PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "bench");
    SavedGame::Shared().LoadGame(kPuzzleCount);
    SavedGame::Shared().SetTutorial();  // past the tutorial: the body turns freely
    auto scene = std::make_unique<Scene>(1);
    InputOf(*scene).SetScreen(kScreen.x, kScreen.y, 0);
    if (!puzzle) return scene;
    Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
    auto registry = std::make_shared<ComponentRegistry>();
    RegisterGameComponents(*registry);
    RegisterJsonTemplates(Resources::Shared(), registry);
    if (auto fault = LoadScene(*scene, "main", *registry, SceneAssets::FromResources())) {
        std::fprintf(stderr, "%s\n", fault->Text().c_str());
        return nullptr;
    }
    scene->RunFrame(kStep);
    if (!OpenPuzzle(*scene, *puzzle)) return nullptr;
    for (int i = 0; i < 90; ++i) scene->RunFrame(kStep);  // past TimeCreate: every piece shows
    return scene;
}

template <class EachFrame>
void TimedFrames(benchmark::State& state, std::optional<int> puzzle, EachFrame eachFrame, bool draw = true) {
    Gpu& gpu = SharedGpu();
    if (!gpu.renderer) {
        state.SkipWithError("no GL ES 3.0 context");
        return;
    }
    auto scene = MakeScene(puzzle);
    if (!scene) {
        state.SkipWithError("the main scene could not open the puzzle");
        return;
    }
    SceneDrawer drawer(*gpu.renderer);
    drawer.Draw(*scene, kScreen);  // uploads the body and its picture once
    gpu.renderer->Finish();
    PuzzleObject* body = scene->FindComponent<PuzzleObject>();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        eachFrame(body);
        scene->RunFrame(kStep);
        if (draw) drawer.Draw(*scene, kScreen);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (draw) gpu.renderer->Finish();  // not timed: the rasteriser's work (none without drawing)
    }
    state.counters["draw_calls"] = gpu.renderer->LastFrameStats().drawCalls;
    if (body) state.counters["pieces"] = static_cast<double>(body->Items().size());
    scene->Shutdown();
    scene.reset();
    Singletons::ResetAll();
}

void EmptySceneFrame(benchmark::State& state) {
    TimedFrames(state, std::nullopt, [](PuzzleObject*) {});
}

void PuzzleStill(benchmark::State& state) {
    TimedFrames(state, 59, [](PuzzleObject*) {});
}

void PuzzleTurning(benchmark::State& state) {
    // A finger's worth of turn each frame, without the solution check: the drag never ends the puzzle.
    TimedFrames(state, 59, [](PuzzleObject* body) {
        if (body) body->TouchMove({0.7f, 0.3f}, false);
    });
}

// The scene frame of PuzzleTurning alone, without the drawing.
void PuzzleTurningUpdateOnly(benchmark::State& state) {
    TimedFrames(
        state, 59,
        [](PuzzleObject* body) {
            if (body) body->TouchMove({0.7f, 0.3f}, false);
        },
        false);
}

void BarePictureFirstFrame(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    if (!gpu.renderer) {
        state.SkipWithError("no GL ES 3.0 context");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto picture = DecodePictureFile(std::filesystem::path(TURNSHARD_ASSETS_DIR) / "Textures/59.png");
        if (!picture) {
            state.SkipWithError("no picture 59");
            return;
        }
        const GpuTexture texture =
            GpuTexture::Create(TextureFormat::Rgba, picture->width, picture->height, picture->rgba);
        gpu.renderer->BeginFrame(kScreen, RenderCamera{},
                                 /*withMeshes=*/false);  // as the game draws sprites alone
        gpu.renderer->DrawSprite(&texture, UiRect{0, 0, 1080, 1080}, {}, {1, 1, 1, 1});
        gpu.renderer->EndFrame();
        gpu.renderer->Finish();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// The main scene with puzzle 59 open on the shared GPU, or none (the benchmark skipped, with why).
std::unique_ptr<Scene> OpenPuzzle59(benchmark::State& state, Gpu& gpu) {
    if (!gpu.renderer) {
        state.SkipWithError("no GL ES 3.0 context");
        return nullptr;
    }
    auto scene = MakeScene(59);
    if (!scene || !scene->FindComponent<PuzzleController>()) {
        state.SkipWithError("the main scene could not open the puzzle");
        return nullptr;
    }
    return scene;
}

// The frames from a body's making to the first that draws one of its pieces (they appear one by one,
// the first a frame or two after it is made), each run and drawn: the body goes to the GPU with that one.
void FramesToFirstPiece(Scene& scene, SceneDrawer& drawer) {
    for (int frame = 0; frame < 120; ++frame) {
        scene.RunFrame(kStep);
        drawer.Draw(scene, kScreen);
        if (ShowsPuzzleBody(scene)) return;
    }
}

// The opening's own work, from CreatePuzzleObject to its first frame that draws a piece: the frames
// before that one are run (their routines hold the pieces' waits) but their drawing is not timed. They
// are the creation's designed pop-in (each piece waits a random time within TimeCreate), frames of the
// screen as it stands, which draw nothing of the body: neither its meshes nor its picture go up in them.
// Their scene frames are timed, with whatever of the opening they do (the material taking the decoded
// picture), and so is the wait for the decode in the scene frame of the first that draws a piece; the
// picture's decode on its worker goes on while their drawing is left out, as it does in the game.
void OpenPuzzleOwnWork(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    auto scene = OpenPuzzle59(state, gpu);
    if (!scene) return;
    auto* controller = scene->FindComponent<PuzzleController>();
    SceneDrawer drawer(*gpu.renderer);
    int framesBefore = 0;
    for (auto _ : state) {
        controller->RemovePuzzleObject();
        scene->RunFrame(kStep);
        drawer.Draw(*scene, kScreen);
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);  // a cold cache: the picture decodes again
        gpu.renderer->Finish();
        using Clock = std::chrono::steady_clock;
        auto start = Clock::now();
        Clock::duration timed{};
        bool shown = false;
        controller->CreatePuzzleObject(59);
        for (int frame = 0; frame < 120; ++frame) {
            scene->RunFrame(kStep);
            if (!ShowsPuzzleBody(*scene)) {
                timed += Clock::now() - start;
                drawer.Draw(*scene, kScreen);  // the screen without the body: not the opening's
                gpu.renderer->Finish();
                ++framesBefore;
                start = Clock::now();
                continue;
            }
            drawer.Draw(*scene, kScreen);
            shown = true;
            break;
        }
        gpu.renderer->Finish();
        timed += Clock::now() - start;
        if (!shown) {
            state.SkipWithError("no piece of the body was drawn within 120 frames");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(timed).count());
    }
    state.counters["frames_before"] = benchmark::Counter(framesBefore, benchmark::Counter::kAvgIterations);
    scene->Shutdown();
    scene.reset();
    Singletons::ResetAll();
}

void OpenPuzzleFirstFrame(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    auto scene = OpenPuzzle59(state, gpu);
    if (!scene) return;
    auto* controller = scene->FindComponent<PuzzleController>();
    SceneDrawer drawer(*gpu.renderer);
    for (auto _ : state) {
        controller->RemovePuzzleObject();
        scene->RunFrame(kStep);
        drawer.Draw(*scene, kScreen);
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);  // a cold cache: the picture decodes again
        gpu.renderer->Finish();
        const auto start = std::chrono::steady_clock::now();
        controller->CreatePuzzleObject(59);
        FramesToFirstPiece(*scene, drawer);
        gpu.renderer->Finish();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["decodes"] = Resources::Shared().Stats().pictureDecodes;
    scene->Shutdown();
    scene.reset();
    Singletons::ResetAll();
}

void OpenPuzzlePart(benchmark::State& state) {
    const int part = static_cast<int>(state.range(0));
    static const char* const kNames[] = {"picture decode",
                                         "mip chain",
                                         "model parse",
                                         "piece widening",
                                         "body made and drawn, resources cached",
                                         "the puzzle screen drawn again, rasteriser included"};
    state.SetLabel(kNames[part]);
    const auto folder = std::filesystem::path(TURNSHARD_ASSETS_DIR);
    if (part <= 1) {
        const auto picture = DecodePictureFile(folder / "Textures/59.png");
        if (!picture) {
            state.SkipWithError("no picture 59");
            return;
        }
        for (auto _ : state) {
            if (part == 0) benchmark::DoNotOptimize(DecodePictureFile(folder / "Textures/59.png"));
            else benchmark::DoNotOptimize(BuildMipChain(picture->width, picture->height, picture->rgba));
        }
        return;
    }
    if (part <= 3) {
        Singletons::ResetAll();
        Resources::Shared().SetRoot(folder);
        std::shared_ptr<const ObjectTemplate> model;
        for (auto _ : state) {
            if (part == 2) {
                state.PauseTiming();
                model.reset();
                Resources::Shared().SetRoot(folder / "UI");  // changing the folder empties the caches
                Resources::Shared().SetRoot(folder);
                state.ResumeTiming();
                model = Resources::Shared().LoadTemplate("Objects/59");
            } else {
                if (!model) model = Resources::Shared().LoadTemplate("Objects/59");
                const auto* pieces = dynamic_cast<const ModelTemplate*>(model.get());
                if (!pieces) break;
                for (const auto& mesh : pieces->Meshes()) benchmark::DoNotOptimize(WidenedPiece(*mesh, kPieceOverlap));
            }
        }
        if (!model) state.SkipWithError("no model 59");
        Singletons::ResetAll();
        return;
    }
    Gpu& gpu = SharedGpu();
    auto scene = OpenPuzzle59(state, gpu);
    if (!scene) return;
    auto* controller = scene->FindComponent<PuzzleController>();
    SceneDrawer drawer(*gpu.renderer);
    drawer.Draw(*scene, kScreen);  // the picture goes up once, and stays while the material holds it
    gpu.renderer->Finish();
    if (part == 5) {
        // What any frame of the puzzle screen costs, the body on the GPU already: the share of an
        // opening's first drawn frame that is the screen's, not the opening's.
        if (!ShowsPuzzleBody(*scene)) state.SkipWithError("no piece of the body is drawn");
        for (auto _ : state) {
            drawer.Draw(*scene, kScreen);
            gpu.renderer->Finish();
        }
        scene->Shutdown();
        scene.reset();
        Singletons::ResetAll();
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        controller->RemovePuzzleObject();
        scene->RunFrame(kStep);
        drawer.Draw(*scene, kScreen);
        gpu.renderer->Finish();
        state.ResumeTiming();
        controller->CreatePuzzleObject(59);
        FramesToFirstPiece(*scene, drawer);
        gpu.renderer->Finish();
    }
    scene->Shutdown();
    scene.reset();
    Singletons::ResetAll();
}

BENCHMARK(EmptySceneFrame)->UseManualTime()->Iterations(bench::kDrawnFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(PuzzleStill)->UseManualTime()->Iterations(bench::kDrawnFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(PuzzleTurning)->UseManualTime()->Iterations(bench::kDrawnFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(PuzzleTurningUpdateOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BarePictureFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPuzzleFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPuzzleOwnWork)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPuzzlePart)->DenseRange(0, 5)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
