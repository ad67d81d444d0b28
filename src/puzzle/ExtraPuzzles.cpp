/*
 * Fetches the hooks from Singletons, so whoever installs them and PuzzleController share one set.
 */
#include "puzzle/ExtraPuzzles.h"

#include "platform/core/Shared.h"

namespace ts {

ExtraPuzzleHooks& ExtraPuzzleHooks::Shared() {
    return Singletons::Get<ExtraPuzzleHooks>();
}

}  // namespace ts
