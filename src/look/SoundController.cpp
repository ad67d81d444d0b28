#include "look/SoundController.h"

#include "platform/core/Shared.h"

namespace ts {

SoundController& SoundController::Shared() {
    return Singletons::Get<SoundController>();
}

// No sound manager registers yet: the four sounds are asked for and not played.
void SoundController::Click() {}
void SoundController::StartApp() {}
void SoundController::Back() {}
void SoundController::CompletePuzzle() {}

}  // namespace ts
