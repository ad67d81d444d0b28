/*
 * Turns what the loop knows into one wait: a busy frame waits for the pace alone, an idle one for
 * the longer of pace and routine.
 */
#include "app/IdleWait.h"

#include <algorithm>
#include <cmath>

namespace ts {
namespace {

// Rounds up, so that a sleep does not end before the due time: 0.0121 seconds give 13.
int CeilMilliseconds(double seconds) {
    return seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 1000.0));
}

}  // namespace

int IdleWait::WaitBeforeFrame(const IdleState& state) {
    if (state.firstFrame) return 0;
    const int paced = state.secondsToPacedFrame ? CeilMilliseconds(*state.secondsToPacedFrame) : 0;
    const bool idle = state.idleWaits && !state.fingerDown && !state.sceneMoves &&
                      state.secondsSinceInput * 1000.0 >= kAwakeAfterInputMilliseconds;
    if (!idle) return paced;
    const int wait = state.nextRoutine
                         ? std::min(CeilMilliseconds(*state.nextRoutine), kLongestWaitMilliseconds)
                         : kIdleRefreshMilliseconds;
    return std::max(wait, paced);
}

}  // namespace ts
