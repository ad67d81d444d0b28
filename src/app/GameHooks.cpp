#include "app/GameHooks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flow/UIManager.h"
#include "menu/MainScrollView.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/input/DeviceLocale.h"
#include "platform/input/SystemLocale.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleItem.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"

namespace ts {

bool OpenPuzzle(Scene& scene, int puzzle) {
    // The game opens it through its flow, as a tile would; a scene without one straight away.
    if (auto* flow = scene.FindComponent<UIManager>(); flow && flow->IsActiveAndEnabled()) {
        flow->OpenPuzzleNow(puzzle);
        return true;
    }
    auto* controller = scene.FindComponent<PuzzleController>();
    if (!controller) return false;
    controller->CreatePuzzleObject(puzzle);
    return true;
}

std::optional<int> ScenePuzzleCount(const Scene& scene) {
    if (const auto* menu = scene.FindComponent<MainScrollView>()) return std::max(menu->CountItems, 0);
    return std::nullopt;
}

std::shared_ptr<const void> PrefetchPuzzle(int puzzle) {
    return Resources::Shared().PrefetchSprite(PuzzleController::PicturePath(puzzle));
}

std::shared_ptr<const void> PreloadFirstFrame(const Scene& scene) {
    struct Held {
        std::vector<std::shared_ptr<const ObjectTemplate>> templates;
        std::shared_ptr<const void> picture;  // decoding on a worker
    };
    auto held = std::make_shared<Held>();
    Resources& resources = Resources::Shared();
    if (const auto* menu = scene.FindComponent<MainScrollView>()) {
        for (const std::string* path : {&menu->ItemTemplate, &menu->GroupTemplate})
            if (auto made = path->empty() ? nullptr : resources.LoadTemplate(*path))
                held->templates.push_back(std::move(made));
    }
    // A first run's first frame shows the tutorial's body: its model read here and its picture on its
    // way, the frame only builds it.
    if (scene.FindComponent<UIManager>() && scene.FindComponent<PuzzleController>() &&
        SavedGame::Shared().GetTutorial()) {
        if (auto model = resources.LoadTemplate("Objects/" + std::to_string(UIManager::kTutorialPuzzle)))
            held->templates.push_back(std::move(model));
        held->picture = resources.PrefetchSprite(PuzzleController::PicturePath(UIManager::kTutorialPuzzle));
    }
    return held;
}

bool SceneMoves(Scene& scene) {
    // Components with per-frame animations ask for frames with Scene::KeepAwake; routines due now
    // or waiting on the next frame count too. Routines waiting on time let the loop sleep until
    // they are due.
    return scene.WantsFrames();
}

bool ShowsPuzzleBody(const Scene& scene) {
    const auto* body = scene.FindComponent<PuzzleObject>();
    if (!body || !body->IsActiveAndEnabled()) return false;
    // The pieces appear one by one as the body is built: shown once the first of them is drawn.
    for (const auto& item : body->Items()) {
        const PuzzleItem* piece = item.Get();
        if (!piece || piece->Object().ChildCount() == 0) continue;
        const auto* drawn = piece->Object().Child(0).GetComponent<MeshRenderer>();
        if (drawn && drawn->IsActiveAndEnabled()) return true;
    }
    return false;
}

bool ShowPuzzleAtStart(Scene& scene, int puzzle) {
    auto* flow = scene.FindComponent<UIManager>();
    if (!flow) return false;
    flow->ShowAtStart(puzzle);
    return true;
}

void UseDeviceLanguage(std::optional<DeviceLanguage> language) {
    DeviceLocale::Shared().SetLanguage(!language ? LanguageOfLocale(SystemPreferredLocale())
                                       : *language == DeviceLanguage::Russian ? SystemLanguage::Russian
                                                                              : SystemLanguage::English);
}

}  // namespace ts
