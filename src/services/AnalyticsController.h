#pragma once
// The analytics component: a scene singleton that registers itself when it wakes and is forgotten when
// it is destroyed. When it starts it counts the run under "Session" and, from the second run on,
// reports the number of earlier runs with the solved count; the puzzle controller reports each solve
// through it. Events go to the platform's analytics sink, fire and forget.
//
// It reads the solved count when it starts, so the saved game must be loaded by then (the menu grid
// loads it when it wakes, before any component starts).
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "puzzle/PuzzleNotices.h"

namespace ts {

class AnalyticsController : public Component, public SolveReports {
public:
    // The awake component of the scene, or nullptr when there is none.
    static AnalyticsController* Shared();

    // "session_complete" with the parameter "session:" followed by `session` in decimal, value `count`.
    void SendAnalyticsSessionAndComplete(std::int32_t session, std::int32_t count);
    // "progress" with the parameter "complete" and the number of the puzzle just solved.
    virtual void SendAnalyticsProgress(int progress);
    // The puzzle controller's notice of a shipped puzzle solved: sends its progress event.
    void ReportSolve(int puzzleNum) override { SendAnalyticsProgress(puzzleNum); }

    std::string_view KindName() const override { return "AnalyticsController"; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace ts
