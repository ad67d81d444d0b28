#include "services/RateAppController.h"

#include <cstdint>

#include "platform/core/Shared.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/Services.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts {

RateAppController& RateAppController::Shared() {
    return Singletons::Get<RateAppController>();
}

void RateAppController::StartGame() {
    const std::int32_t starts = SPlayerPrefs::GetInt(SaveKeys::RateStartGame, 0);
    if (starts == 1 || starts == 3) ShowRate();
    // Never capped: after the largest count it wraps round, as 32-bit counters do.
    SPlayerPrefs::SetInt(SaveKeys::RateStartGame,
                         static_cast<std::int32_t>(static_cast<std::uint32_t>(starts) + 1u));
}

void RateAppController::ShowRate() {
    if (showRateIsStart) return;
    // Set before the plug-in is called, so that a request that fails is not made again this run.
    showRateIsStart = true;
    Services::Rating().ShowRate();
}

}  // namespace ts
