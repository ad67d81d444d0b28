/*
 * Counts the frames between two readings of the frame counter and shows the average rate, in an
 * endless routine that starts a new measurement after each wait.
 */
#include "look/FPS.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace ts {

void FPS::Start() {
    text = Ref<Text>(Object().GetComponent<Text>());
    StartRoutine(Measure());
}

Routine FPS::Measure() {
    for (;;) {
        const std::uint64_t lastFrames = GetScene().Time().frameCount;
        const double lastTime = GetScene().RealTimeSinceStartup();
        co_await Seconds(frequency);
        // The real time passed is measured, not taken from frequency, because the routine resumes
        // on a frame and so can overrun its wait. For example, 33 frames in 0.55 seconds show 60.
        const double elapsed = GetScene().RealTimeSinceStartup() - lastTime;
        const double frames = static_cast<double>(GetScene().Time().frameCount - lastFrames);
        // nearbyint rounds a half to the even neighbour under the default rounding mode.
        const long shown = elapsed > 0 ? static_cast<long>(std::nearbyint(frames / elapsed)) : 0;
        fps = "FPS: " + std::to_string(shown);
        if (text) text->text = fps;
    }
}

}  // namespace ts
