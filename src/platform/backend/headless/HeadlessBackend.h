#pragma once
// The backend for tests and tools: no window, no GPU, no sound. A test sets the screen, injects
// touches, keys and window notices, and runs frames of a time it chooses.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace ts {

class HeadlessBackend {
public:
    // Gives the scene its input now, so that every event injected is seen.
    explicit HeadlessBackend(Scene& scene) : scene_(scene) { InputOf(scene); }

    void SetScreen(int width, int height, float dpi) { InputOf(scene_).SetScreen(width, height, dpi); }

    void TouchDown(Vec2 at, std::int64_t finger = 0) { Send(PlatformEvent::Kind::FingerDown, at, finger); }
    void TouchMove(Vec2 to, std::int64_t finger = 0) { Send(PlatformEvent::Kind::FingerMove, to, finger); }
    void TouchUp(Vec2 at, std::int64_t finger = 0) { Send(PlatformEvent::Kind::FingerUp, at, finger); }
    void TouchCancel(Vec2 at, std::int64_t finger = 0) { Send(PlatformEvent::Kind::FingerCancel, at, finger); }
    void PressKey(Key key);
    void Focus(bool hasFocus);
    void Pause(bool paused);
    // What closing the window does: notices, then the scene ends.
    void Quit() { scene_.Shutdown(); }

    // One frame of `seconds`; events injected since the last frame are seen in it.
    void RunFrame(float seconds) { scene_.RunFrame(seconds); }
    void RunFrames(int count, float seconds) {
        for (int i = 0; i < count; ++i) scene_.RunFrame(seconds);
    }
    // Frames of `step` until at least `seconds` have passed.
    void RunFor(float seconds, float step);

    Scene& GetScene() { return scene_; }

private:
    void Send(PlatformEvent::Kind kind, Vec2 at, std::int64_t finger);
    Scene& scene_;
};

}  // namespace ts
