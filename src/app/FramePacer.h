#pragma once
// Paces a window's frames to the display's refresh where its swaps do not wait for the display.
// Some drivers take a swap interval and still return from every swap at once (Xvfb does, and so do
// some others); without a pace such a window draws hundreds of frames a second, as fast as it can.
//
// Whether the swaps wait is learnt from the frames themselves. A driver that took no swap interval is
// paced from the start. One that took it is watched: when the median time between the last
// kWatchedFrames frames that followed one another without a sleep falls under kWaitingShare of the
// refresh period, its swaps do not wait, and the pace holds from then on. Paced frames begin one
// refresh period apart, counted from one due time to the next so that the rate does not drift below
// the refresh; a frame late by a whole period or more (after a sleep for input, or a long frame)
// starts the count afresh.
//
// Times are seconds on a steady clock. No clock of its own: the window loop hands the times in.
#include <array>
#include <cstddef>

namespace ts {

class FramePacer {
public:
    // The refresh rate taken where the display reports none (Xvfb) or nonsense.
    static constexpr int kUnknownRefreshRate = 60;
    // Frames in a row whose intervals decide whether the swaps wait.
    static constexpr std::size_t kWatchedFrames = 15;
    // A swap that waits for the display leaves about a whole period between frames.
    static constexpr double kWaitingShare = 0.75;

    // `refreshRate`: the display's, frames a second (0 or less: unknown). `swapInterval`: the driver
    // took one, so its swaps may wait.
    FramePacer(int refreshRate, bool swapInterval);

    // Seconds from one frame to the next when paced.
    double Period() const { return period_; }
    // Frames are paced: the swaps do not wait.
    bool Pacing() const { return pacing_; }

    // A frame begins at `now`. `slept`: the loop slept for input before it, so the time since the
    // previous frame says nothing about the swap.
    void FrameBegins(double now, bool slept);
    // Seconds from `now` until the next frame is due; 0 when not pacing or due already.
    double SecondsToNextFrame(double now) const;

private:
    double period_;
    bool pacing_;
    bool begun_ = false;                              // a frame has begun
    double lastBegin_ = 0;                            // when the newest frame began
    double nextDue_ = 0;                              // when the next paced frame may begin
    std::array<double, kWatchedFrames> intervals_{};  // the newest back-to-back intervals, a ring
    std::size_t watched_ = 0;                         // intervals taken so far
};

}  // namespace ts
