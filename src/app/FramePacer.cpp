/*
 * Decides from frame start times whether to hold frames back, and if so when the next is due.
 * FrameBegins updates the state that SecondsToNextFrame reads, and pacing, once on, stays on.
 */
#include "app/FramePacer.h"

#include <algorithm>

namespace ts {
namespace {

// Refresh rates beyond this are no display's: taken as unknown.
constexpr int kHighestRefreshRate = 1000;

}  // namespace

FramePacer::FramePacer(int refreshRate, bool swapInterval)
    : period_(1.0 /
              (refreshRate > 0 && refreshRate <= kHighestRefreshRate ? refreshRate : kUnknownRefreshRate)),
      pacing_(!swapInterval) {}

void FramePacer::FrameBegins(double now, bool slept) {
    if (pacing_) {
        // With a 1/60 s period and a due time of 1.000, starting at 1.005 gives 1.0167, while
        // 1.020 restarts from now, giving 1.0367.
        nextDue_ = now - nextDue_ >= period_ ? now + period_ : nextDue_ + period_;
    } else if (begun_ && !slept) {
        intervals_[watched_ % kWatchedFrames] = now - lastBegin_;
        ++watched_;
        if (watched_ >= kWatchedFrames) {
            std::array<double, kWatchedFrames> sorted = intervals_;
            std::nth_element(sorted.begin(), sorted.begin() + kWatchedFrames / 2, sorted.end());
            if (sorted[kWatchedFrames / 2] < kWaitingShare * period_) {
                pacing_ = true;
                nextDue_ = now + period_;
            }
        }
    }
    begun_ = true;
    lastBegin_ = now;
}

double FramePacer::SecondsToNextFrame(double now) const {
    if (!pacing_ || !begun_) return 0;
    return std::max(0.0, nextDue_ - now);
}

}  // namespace ts
