#include "services/RateAppController.h"

#include <cstdint>

#include "platform/core/Shared.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/Services.h"
#include "platform/store/PreferencePlatform.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts {

RateAppController& RateAppController::Shared() {
    return Singletons::Get<RateAppController>();
}

void RateAppController::StartGame() {
    // Read and written in one transaction, so that runs starting at once each count.
    std::int32_t starts = 0;
    const bool counted = PreferencePlatform::Store().WriteTogether([&] {
        starts = SPlayerPrefs::GetInt(SaveKeys::RateStartGame, 0);
        // Never capped: after the largest count it wraps round, as 32-bit counters do.
        SPlayerPrefs::SetInt(SaveKeys::RateStartGame,
                             static_cast<std::int32_t>(static_cast<std::uint32_t>(starts) + 1u));
        return true;
    });
    // Not counted (the store held elsewhere, and said): the run still goes by the stored count.
    if (!counted) starts = SPlayerPrefs::GetInt(SaveKeys::RateStartGame, 0);
    if (starts == 1 || starts == 3) ShowRate();
}

void RateAppController::ShowRate() {
    if (showRateIsStart) return;
    // Set before the plug-in is called, so that a request that fails is not made again this run.
    showRateIsStart = true;
    Services::Rating().ShowRate();
}

}  // namespace ts
