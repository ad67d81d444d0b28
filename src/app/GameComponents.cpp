#include "app/GameComponents.h"

#include "platform/core/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"

namespace ts {

void RegisterGameComponents(ComponentRegistry& registry) {
    // Engine
    registry.Add<Animator>();
    registry.Add<AnimatorState>();
    registry.Add<Camera>();
    registry.Add<MeshRenderer>();

    // Game: one line per kind, in the order of the game's folders (puzzle, flow, menu, look,
    // services).
}

}  // namespace ts
