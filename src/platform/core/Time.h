#pragma once
// The clock the game reads. The scene advances it by a frame time handed in from outside (the
// backend, a test or a replay), which is what makes runs deterministic.
#include <cstdint>
#include <functional>

namespace ts {

struct FrameTime {
    static constexpr float kMaxDelta = 1.0f / 3.0f;  // a long stall counts as one third of a second

    float deltaTime = 0;          // seconds of this frame, capped at kMaxDelta
    double time = 0;              // sum of the frame times so far, seconds
    std::uint64_t frameCount = 0; // frames begun so far; the first frame is 1
};

// Seconds since start-up on a real clock; tests and replays swap in a fake one.
using RealClock = std::function<double()>;
RealClock SteadyRealClock();

}  // namespace ts
