#include "app/GameHooks.h"

#include "platform/core/Scene.h"
#include "puzzle/PuzzleController.h"

namespace ts {

bool OpenPuzzle(Scene& scene, int puzzle) {
    auto* controller = scene.FindComponent<PuzzleController>();
    if (!controller) return false;
    controller->CreatePuzzleObject(puzzle);
    return true;
}

bool SceneMoves(Scene& scene) {
    // Routines wait on time, so the scene must keep its frames coming while any runs. Per-frame
    // animations (fades, the release glide, the completion effect) will say so here as they arrive.
    return scene.RunningRoutineCount() > 0;
}

void UseDeviceLanguage(std::optional<DeviceLanguage> /*language*/) {
    // The localization table reads the device language once; when it arrives it gets an override
    // here that this sets.
}

}  // namespace ts
