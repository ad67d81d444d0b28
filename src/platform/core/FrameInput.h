#pragma once
// What the scene hands the backend's touches, keys and screen size to. The scene knows input only
// by this: at step 1 of every frame it passes on the frame's finger, key and wheel events and each
// new drawable size, then lets the input turn them into the frame's state (BeginFrame). The input
// layer above the scene implements it (Input) and attaches one to a scene (InputOf).
#include "platform/core/PlatformEvent.h"

namespace ts {

class FrameInput {
public:
    virtual ~FrameInput() = default;

    // A finger, key or wheel event of the coming frame; other kinds never come here.
    virtual void Queue(const PlatformEvent& event) = 0;
    // The drawable area is now `width` by `height` pixels.
    virtual void Resize(int width, int height) = 0;
    // Once per frame, after the frame's events: `deltaSeconds` is the frame's time.
    virtual void BeginFrame(float deltaSeconds) = 0;
};

}  // namespace ts
