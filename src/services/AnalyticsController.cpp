#include "services/AnalyticsController.h"

#include "platform/core/Shared.h"

namespace ts {

AnalyticsController* AnalyticsController::Shared() {
    return SceneSingleton<AnalyticsController>::Get();
}

void AnalyticsController::Awake() {
    SceneSingleton<AnalyticsController>::Set(this);
}

void AnalyticsController::OnDestroy() {
    SceneSingleton<AnalyticsController>::Clear(this);
}

// The analytics service comes with the services layer; until then the event goes nowhere.
void AnalyticsController::SendAnalyticsProgress(int) {}

}  // namespace ts
