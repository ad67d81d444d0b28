/*
 * Turns simulated input and window notices into events queued on the scene, and steps its frames
 * without a real clock.
 */
#include "platform/backend/headless/HeadlessBackend.h"

namespace ts {

void HeadlessBackend::Send(PlatformEvent::Kind kind, Vec2 at, std::int64_t finger) {
    PlatformEvent e;
    e.kind = kind;
    e.finger = finger;
    e.x = at.x;
    e.y = at.y;
    scene_.QueueEvent(e);
}

void HeadlessBackend::PressKey(Key key) {
    PlatformEvent e;
    e.kind = PlatformEvent::Kind::KeyDown;
    e.key = key;
    scene_.QueueEvent(e);
}

void HeadlessBackend::Focus(bool hasFocus) {
    PlatformEvent e;
    e.kind = hasFocus ? PlatformEvent::Kind::FocusGained : PlatformEvent::Kind::FocusLost;
    scene_.QueueEvent(e);
}

void HeadlessBackend::Pause(bool paused) {
    PlatformEvent e;
    e.kind = paused ? PlatformEvent::Kind::Paused : PlatformEvent::Kind::Resumed;
    scene_.QueueEvent(e);
}

void HeadlessBackend::RunFor(float seconds, float step) {
    double passed = 0;
    // The margin absorbs rounding: 100 steps of 0.01f add up to just under 1, and without it a
    // 101st frame would run. A step of zero would never finish.
    while (passed + 1e-6 < seconds) {
        scene_.RunFrame(step);
        passed += step;
    }
}

}  // namespace ts
