#pragma once
// What the renderer needs of the scene's main camera, in plain values. Its own file because the
// scene's Camera component and the renderer's Camera are two classes of the same name that cannot
// meet in one translation unit.
#include "platform/core/Math.h"

namespace ts {

class Scene;

struct MainCameraView {
    bool found = false;  // false: no enabled camera in the scene; the other values are defaults
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentity;
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color background{0, 0, 0, 1};
};

MainCameraView FindMainCamera(Scene& scene);

}  // namespace ts
