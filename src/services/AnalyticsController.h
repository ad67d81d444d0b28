#pragma once
// The analytics component: a scene singleton that registers itself when it wakes and is forgotten when
// it is destroyed. For now only the progress event the puzzle controller sends; the analytics service
// and the other events arrive later, and the event is not sent anywhere yet.
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class AnalyticsController : public Component {
public:
    // The awake component of the scene, or nullptr when there is none.
    static AnalyticsController* Shared();

    // The player has solved puzzle `puzzleNum`.
    virtual void SendAnalyticsProgress(int puzzleNum);

    std::string_view KindName() const override { return "AnalyticsController"; }

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ts
