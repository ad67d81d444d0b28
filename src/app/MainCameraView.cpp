/*
 * Copies the main camera's place, lens and background into plain values that hold no pointer to
 * it; without a main camera the view returns with its defaults.
 */
#include "app/MainCameraView.h"

#include "platform/core/SceneObject.h"
#include "platform/graphics/Camera.h"

namespace ts {

MainCameraView FindMainCamera(Scene& scene) {
    MainCameraView view;
    const Camera* camera = Camera::Main(scene);
    if (!camera) return view;
    view.found = true;
    view.position = camera->GetTransform().Position();
    view.rotation = camera->GetTransform().Rotation();
    view.fieldOfView = camera->fieldOfView;
    view.nearClip = camera->nearClip;
    view.farClip = camera->farClip;
    view.background = camera->backgroundColor;
    return view;
}

}  // namespace ts
