#pragma once
// A finger's gestures through the headless backend, one frame of `step` seconds per event: a tap
// (down in one frame, up in the next) and a drag (down, `moves` even steps to the end, up there).
// Whatever should happen after the lift (the frames a button or a glide needs) is the caller's.
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Math.h"

namespace ts::test {

inline void Tap(HeadlessBackend& backend, Vec2 at, float step = 1.0f / 60) {
    backend.TouchDown(at);
    backend.RunFrame(step);
    backend.TouchUp(at);
    backend.RunFrame(step);
}

inline void Drag(HeadlessBackend& backend, Vec2 from, Vec2 to, int moves, float step = 1.0f / 60) {
    backend.TouchDown(from);
    backend.RunFrame(step);
    for (int i = 1; i <= moves; ++i) {
        backend.TouchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
        backend.RunFrame(step);
    }
    backend.TouchUp(to);
}

}  // namespace ts::test
