/*
 * Keeps the scene's one registered SolveReports in a SceneSingleton slot, which the three static
 * functions read, fill and clear.
 */
#include "puzzle/PuzzleNotices.h"

#include "platform/core/Shared.h"

namespace ts {

SolveReports* SolveReports::Shared() {
    return SceneSingleton<SolveReports>::Get();
}

void SolveReports::Register(SolveReports* reports) {
    SceneSingleton<SolveReports>::Set(reports);
}

void SolveReports::Forget(SolveReports* reports) {
    SceneSingleton<SolveReports>::Clear(reports);
}

}  // namespace ts
