#include "services/RateAppController.h"

#include "platform/core/Shared.h"

namespace ts {

RateAppController& RateAppController::Shared() {
    return Singletons::Get<RateAppController>();
}

// No rating plug-in yet: starts are not counted and no prompt is asked for.
void RateAppController::StartGame() {}
void RateAppController::ShowRate() {}

}  // namespace ts
