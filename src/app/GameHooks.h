#pragma once
// What the application layer asks of the game, in one place, so that the run loops know nothing of
// the game's classes.
#include <optional>

#include "app/AppOptions.h"

namespace ts {

class Scene;

// Opens puzzle `puzzle` as the command line's --puzzle asks, after the first frame: through the game
// flow (UIManager::OpenPuzzleNow) where the scene has one, which opens it behind the curtain as a menu
// tile does; otherwise the scene's PuzzleController creates the puzzle object at once. False when the
// scene has neither.
bool OpenPuzzle(Scene& scene, int puzzle);

// Whether anything in the scene may be moving on its own this frame, so that the window loop must
// keep drawing instead of waiting for an event: Scene::WantsFrames. A finger down and recent input
// are checked by the loop itself.
bool SceneMoves(Scene& scene);

// Makes the game read `language` as the device's language (--lang); nothing: the device's own.
void UseDeviceLanguage(std::optional<DeviceLanguage> language);

}  // namespace ts
