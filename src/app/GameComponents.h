#pragma once
// The component kinds scene files of this game may name: the engine's (camera, renderers, UI
// widgets, animator) and the game's. A colleague who writes a new component kind adds one line to
// RegisterGameComponents:
//
//   registry.Add<PuzzleController>();   // the kind's KindName() is its name in scene files
#include "platform/scene/ComponentRegistry.h"

namespace ts {

void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace ts
