#include "services/AnalyticsController.h"

#include <string>

#include "platform/core/Shared.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/Services.h"
#include "platform/store/PreferencePlatform.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts {

AnalyticsController* AnalyticsController::Shared() {
    return SceneSingleton<AnalyticsController>::Get();
}

void AnalyticsController::Awake() {
    SceneSingleton<AnalyticsController>::Set(this);
    SolveReports::Register(this);
}

void AnalyticsController::Start() {
    const std::int32_t count = SavedGame::Shared().GetCountCompletePuzzle();
    // Read and written in one transaction, so that runs starting at once each count.
    std::int32_t session = 0;
    const bool counted = PreferencePlatform::Store().WriteTogether([&] {
        session = SPlayerPrefs::GetInt(SaveKeys::Session, 0);
        // Never capped: after the largest count it wraps round, as 32-bit counters do.
        SPlayerPrefs::SetInt(SaveKeys::Session,
                             static_cast<std::int32_t>(static_cast<std::uint32_t>(session) + 1u));
        return true;
    });
    // Not counted (the store held elsewhere, and said): the run still goes by the stored count.
    if (!counted) session = SPlayerPrefs::GetInt(SaveKeys::Session, 0);
    if (session != 0) SendAnalyticsSessionAndComplete(session, count);
}

void AnalyticsController::OnDestroy() {
    SceneSingleton<AnalyticsController>::Clear(this);
    SolveReports::Forget(this);
}

void AnalyticsController::SendAnalyticsSessionAndComplete(std::int32_t session, std::int32_t count) {
    Services::Analytics().LogEvent("session_complete", "session:" + std::to_string(session), count);
}

void AnalyticsController::SendAnalyticsProgress(int progress) {
    Services::Analytics().LogEvent("progress", "complete", progress);
}

}  // namespace ts
