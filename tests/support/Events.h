#pragma once
// Platform events as a window delivers them, for tests that hand events to the frame loop, a replay
// or a scene's queue themselves. (HeadlessBackend's TouchDown, TouchMove, PressKey and the rest queue
// the same events into its scene.) Positions are pixels from the drawable's bottom-left corner, y up.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/PlatformEvent.h"

namespace ts::test {

// A finger (or the mouse, finger 0) going down, moving, lifting or taken away at `at`.
inline PlatformEvent FingerEvent(PlatformEvent::Kind kind, Vec2 at, std::int64_t finger = 0) {
    return {.kind = kind, .finger = finger, .x = at.x, .y = at.y};
}

// A key going down or (the arrows only) up.
inline PlatformEvent KeyEvent(PlatformEvent::Kind kind, Key key) {
    PlatformEvent e;
    e.kind = kind;
    e.key = key;
    return e;
}

// The wheel turned by `notches` (positive: away from the user) with the pointer at `at`.
inline PlatformEvent WheelEvent(Vec2 at, float notches) {
    PlatformEvent e = FingerEvent(PlatformEvent::Kind::Wheel, at);
    e.delta = notches;
    return e;
}

// A window notice: focus, pause, quit; for Resized, `size` is the drawable's new size in pixels.
inline PlatformEvent NoticeEvent(PlatformEvent::Kind kind, Vec2 size = {0, 0}) {
    return FingerEvent(kind, size);
}

}  // namespace ts::test
