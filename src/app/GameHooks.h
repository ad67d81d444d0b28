#pragma once
// What the application layer asks of the game, in one place, so that the run loops know nothing of
// the game's classes.
#include <memory>
#include <optional>

#include "app/AppOptions.h"

namespace ts {

class Scene;

// Opens puzzle `puzzle` as the command line's --puzzle asks, after the first frame: through the game
// flow (UIManager::OpenPuzzleNow) where the scene has one, which opens it behind the curtain as a menu
// tile does; otherwise the scene's PuzzleController creates the puzzle object at once. False when the
// scene has neither.
bool OpenPuzzle(Scene& scene, int puzzle);

// The number of puzzles the scene's menu offers (0 to the count less one); none for a scene without
// a menu, whose puzzle controller takes any number.
std::optional<int> ScenePuzzleCount(const Scene& scene);

// Starts the picture of puzzle `puzzle` decoding on a worker for a run that opens it straight away
// (--puzzle), so that the first frame finds it decoded; the token keeps that decode wanted until
// OpenPuzzle has taken the picture. Null when there is nothing to start.
std::shared_ptr<const void> PrefetchPuzzle(int puzzle);

// Loads what the scene's first frame would otherwise read from files and can be had before the
// screen has its size: the menu's tile and stage header templates. A start calls it while its window
// opens; the token keeps them (a few kilobytes) for the run.
std::shared_ptr<const void> PreloadFirstFrame(const Scene& scene);

// Whether anything in the scene may be moving on its own this frame, so that the window loop must
// keep drawing instead of waiting for an event: Scene::WantsFrames. A finger down and recent input
// are checked by the loop itself.
bool SceneMoves(Scene& scene);

// Whether the frame just run shows a puzzle's body: a live puzzle object with at least one of its pieces
// shown (they appear one by one as it is built). What a start-up measurement of a puzzle on screen
// waits for.
bool ShowsPuzzleBody(const Scene& scene);

// --show-puzzle: the scene's flow, not yet started, is asked to show puzzle `puzzle` from its first
// frame (UIManager::ShowAtStart). False for a scene without a flow, which opens it after its first
// frame as --puzzle does.
bool ShowPuzzleAtStart(Scene& scene, int puzzle);

// Sets the device language the game reads (DeviceLocale) to `language` (--lang); nothing: the
// system's first preferred locale (on Linux from LANG and LANGUAGE), headless or not. Call it before
// anything asks for words: the localization table reads the language once, when it is first made.
void UseDeviceLanguage(std::optional<DeviceLanguage> language);

}  // namespace ts
