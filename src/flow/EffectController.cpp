#include "flow/EffectController.h"

namespace ts {

// The effect's picture and animation come with the effect itself; until then nothing is shown.
void EffectController::SetTextureEffectComplete(int) {}

void EffectController::ShowCompletePuzzle() {}

}  // namespace ts
