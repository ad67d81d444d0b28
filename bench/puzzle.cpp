// Puzzle play. One finger move on the largest shipped body (puzzle 59, 120 pieces) through
// PuzzleController::TouchMove, the body's turn and every holder: target under 1.5 us. Baselines in the
// same run: the same move on the 12-piece tutorial body and on a one-piece body, the body's turn alone
// (its two turns about world axes and the Euler read-back, no holders), and the tutorial flag read that
// every turn makes, from the saved game's memory and from the store. Creating puzzle 59 from cold caches (glTF parse and picture decode included):
// target under 30 ms, beside loading its two resources alone, and widening its pieces alone beside
// copying them. A whole frame near the solution with the closeness cue beside the same frame without
// it: the cue's goal is under 50 us.
//
// The saved game sits on the real SQLite store in a temporary folder, as in the game.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/assets/ModelTemplate.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/store/PreferencePlatform.h"
#include "flow/ClosenessCue.h"
#include "puzzle/PieceOverlap.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace {

using namespace ts;

// A fresh game on a store of its own, outside the tutorial; removed with it.
class BenchGame {
public:
    BenchGame() {
        Singletons::ResetAll();
        std::string pattern = (std::filesystem::temp_directory_path() / "turnshard-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        PreferencePlatform::InstallUserStore(folder, std::string("bench-device"));
        SavedGame::Shared().LoadGame(60);
        SavedGame::Shared().SetTutorial();
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
        controller.ObjectsMaterial = std::make_shared<Material>();
    }
    ~BenchGame() {
        Singletons::ResetAll();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    // Creates the puzzle and runs frames until touch is open.
    PuzzleObject* Open(int num) {
        controller.CreatePuzzleObject(num);
        for (int frame = 0; frame < 120; ++frame) scene.RunFrame(1.0f / 60);
        return scene.FindComponent<PuzzleObject>();
    }

    std::filesystem::path folder;
    Scene scene{3};
    PuzzleController& controller = scene.CreateObject("Puzzle").AddComponent<PuzzleController>();
};

// Alternating moves keep the body near its start, far from the solution, so no move solves it.
void MoveBackAndForth(benchmark::State& state, PuzzleController& controller, const PuzzleObject& body) {
    const Quat before = body.GetTransform().Rotation();
    float sign = 1;
    for (auto _ : state) {
        controller.TouchMove({sign * 1.5f, sign * -0.5f});
        sign = -sign;
    }
    if (body.GetTransform().Rotation() == before && state.iterations() % 2 == 1)
        state.SkipWithError("the moves did not turn the body");
}

void FingerMove(benchmark::State& state) {
    BenchGame game;
    PuzzleObject* body = game.Open(static_cast<int>(state.range(0)));
    if (!body) {
        state.SkipWithError("no body: are the shipped assets there?");
        return;
    }
    state.counters["pieces"] = static_cast<double>(body->Items().size());
    MoveBackAndForth(state, game.controller, *body);
}
BENCHMARK(FingerMove)->Arg(59)->Arg(0);

void FingerMoveOnePiece(benchmark::State& state) {
    BenchGame game;
    Scene& scene = game.scene;
    // A one-piece model standing in for a resource: CreatePuzzleObject would load "Objects/N".
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
    mesh->uvs = {{0, 1}, {1, 1}, {1, 0}};
    mesh->indices = {0, 1, 2};
    game.controller.CreatePuzzleObject(-1);  // no such model: touch opens without a body
    for (int frame = 0; frame < 120; ++frame) scene.RunFrame(1.0f / 60);
    SceneObject& root = scene.CreateObject("One");
    SceneObject& piece = scene.CreateObject("piece_0", &root);
    piece.GetTransform().SetLocalPosition({1, 0.5f, 0});
    piece.AddComponent<MeshRenderer>().mesh = mesh;
    auto& body = root.AddComponent<PuzzleObject>();
    body.Controller = &game.controller;
    body.StartObjct(game.controller.ObjectsMaterial, 1, game.controller.SphereCurve);
    const Quat before = body.GetTransform().Rotation();
    float sign = 1;
    for (auto _ : state) {
        body.TouchMove({sign * 1.5f, sign * -0.5f}, true);
        sign = -sign;
    }
    if (body.GetTransform().Rotation() == before && state.iterations() % 2 == 1)
        state.SkipWithError("the moves did not turn the body");
}
BENCHMARK(FingerMoveOnePiece);

void BodyTurnAlone(benchmark::State& state) {
    Scene scene;
    Transform& transform = scene.CreateObject("Body").GetTransform();
    transform.SetEulerAngles({40, 50, 0});
    float sign = 1;
    for (auto _ : state) {
        transform.RotateAroundWorldAxis({0, -1, 0}, sign * 1.5f);
        transform.RotateAroundWorldAxis({1, 0, 0}, sign * -0.5f);
        benchmark::DoNotOptimize(transform.EulerAngles());
        sign = -sign;
    }
}
BENCHMARK(BodyTurnAlone);

void TutorialFlagRead(benchmark::State& state) {
    BenchGame game;
    for (auto _ : state) benchmark::DoNotOptimize(SavedGame::Shared().GetTutorial());
}
BENCHMARK(TutorialFlagRead);

// What each turn paid when the saved game read the flag from the store every time: the digest of its
// name, the SQLite look-up and the cipher.
void TutorialFlagReadFromStore(benchmark::State& state) {
    BenchGame game;
    for (auto _ : state) benchmark::DoNotOptimize(SPlayerPrefs::GetInt(SaveKeys::Tutorial, 0) == 0);
}
BENCHMARK(TutorialFlagReadFromStore);

// From cold caches: the caches are emptied before each creation, so the model is parsed and the picture
// decoded every time. The previous body and picture are released outside the timing.
void CreatePuzzle59(benchmark::State& state) {
    BenchGame game;
    for (auto _ : state) {
        state.PauseTiming();
        game.controller.RemovePuzzleObject();
        game.scene.RunFrame(0);
        game.controller.ObjectsMaterial->SetTexture("_MainTex", nullptr);
        Resources::Shared().SetRoot(game.folder);  // changing the folder empties the caches
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
        state.ResumeTiming();
        game.controller.CreatePuzzleObject(59);
    }
    if (!game.scene.FindComponent<PuzzleObject>())
        state.SkipWithError("no body: are the shipped assets there?");
    const auto loads = Resources::Shared().Stats();
    state.counters["decodes"] = benchmark::Counter(loads.pictureDecodes, benchmark::Counter::kAvgIterations);
    state.counters["parses"] = benchmark::Counter(loads.templateLoads, benchmark::Counter::kAvgIterations);
}
BENCHMARK(CreatePuzzle59)->Unit(benchmark::kMillisecond);

// The part of the creation that is loading: the same two resources from cold caches, nothing made.
void LoadPuzzle59Resources(benchmark::State& state) {
    BenchGame game;
    std::shared_ptr<const ObjectTemplate> model;
    std::shared_ptr<Texture> picture;
    for (auto _ : state) {
        state.PauseTiming();
        model.reset();
        picture.reset();
        Resources::Shared().SetRoot(game.folder);
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
        state.ResumeTiming();
        model = Resources::Shared().LoadTemplate("Objects/59");
        picture = Resources::Shared().LoadTexture("Textures/59");
    }
    if (!model || !picture) state.SkipWithError("puzzle 59's resources are missing");
    const auto loads = Resources::Shared().Stats();
    state.counters["decodes"] = benchmark::Counter(loads.pictureDecodes, benchmark::Counter::kAvgIterations);
    state.counters["parses"] = benchmark::Counter(loads.templateLoads, benchmark::Counter::kAvgIterations);
}
BENCHMARK(LoadPuzzle59Resources)->Unit(benchmark::kMillisecond);

// The part of the creation that lets every piece reach past its outline (so that the solved picture
// has no holes): puzzle 59's 120 pieces widened, beside copying them as they are.
void WidenPuzzle59Pieces(benchmark::State& state) {
    BenchGame game;
    const auto model =
        std::dynamic_pointer_cast<const ModelTemplate>(Resources::Shared().LoadTemplate("Objects/59"));
    if (!model) {
        state.SkipWithError("puzzle 59's model is missing");
        return;
    }
    const bool widen = state.range(0) != 0;
    for (auto _ : state) {
        for (const auto& mesh : model->Meshes()) {
            auto made = widen ? WidenedPiece(*mesh, kPieceOverlap) : std::make_shared<const Mesh>(*mesh);
            benchmark::DoNotOptimize(made);
        }
    }
    state.SetLabel(widen ? "widened" : "copied (baseline)");
}
BENCHMARK(WidenPuzzle59Pieces)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The closeness cue's cost: one whole frame of the scene on puzzle 59 (120 pieces) near its solution,
// with a small turn each frame so that the ring follows and beats, with the cue and its ring on a
// canvas of their own (Arg 1) beside the same frame without them (Arg 0). Goal: under 50 us more.
void FrameWithClosenessCue(benchmark::State& state) {
    BenchGame game;
    PuzzleObject* body = game.Open(59);
    if (!body) {
        state.SkipWithError("no body: are the shipped assets there?");
        return;
    }
    const bool withCue = state.range(0) != 0;
    ClosenessCue* cue = nullptr;
    if (withCue) {
        SceneObject& backdrop = game.scene.CreateObject("Backdrop");
        backdrop.AddComponent<Canvas>();
        SceneObject& ring = game.scene.CreateObject("Ring", &backdrop);
        ring.AddComponent<RectTransform>().SetSizeDelta({1300, 1300});
        auto& image = ring.AddComponent<Image>();
        cue = &backdrop.AddComponent<ClosenessCue>();
        cue->Controller = &game.controller;
        cue->Ring = &image;
    }
    body->GetTransform().SetEulerAngles({4, 4, 0});  // 8 degrees from the solution
    body->TouchMove({0, 0}, false);
    for (int frame = 0; frame < 60; ++frame) game.scene.RunFrame(1.0f / 60);  // the cue rises
    float sign = 1;
    for (auto _ : state) {
        game.controller.TouchMove({sign * 0.5f, 0});
        game.scene.RunFrame(1.0f / 60);
        sign = -sign;
    }
    if (game.controller.Solved()) state.SkipWithError("a move solved the puzzle");
    if (withCue && cue->Shown() < 0.5f) state.SkipWithError("the cue never rose");
    state.counters["pieces"] = static_cast<double>(body->Items().size());
    state.SetLabel(withCue ? "with the cue" : "without (baseline)");
}
BENCHMARK(FrameWithClosenessCue)->Arg(1)->Arg(0);

}  // namespace
