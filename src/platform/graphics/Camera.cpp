#include "platform/graphics/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace ts {

namespace {

// However narrow the screen, the view stays short of a half turn, where the projection breaks down.
constexpr float kWidestVerticalView = 170;

Camera* FirstEnabledCamera(const SceneObject& object) {
    if (!object.ActiveSelf()) return nullptr;  // an inactive object hides its whole subtree
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* camera = dynamic_cast<Camera*>(&object.ComponentAt(i));
        if (camera && camera->Enabled()) return camera;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (Camera* found = FirstEnabledCamera(object.Child(i))) return found;
    return nullptr;
}

}  // namespace

Mat4 Camera::ViewMatrix() const {
    // The inverse of the camera's pose without its scale: undo the move, then the turn (a rotation's
    // inverse is its transpose).
    const Transform& transform = GetTransform();
    const Mat4 unturn = glm::transpose(glm::mat4_cast(transform.Rotation()));
    return unturn * glm::translate(Mat4(1.0f), -transform.Position());
}

float Camera::VerticalFieldOfView(float aspect) const {
    const bool landscape = aspect > 1 && landscapeFieldOfView > 0;
    const float view = landscape ? landscapeFieldOfView : fieldOfView;
    const float least = landscape ? landscapeMinimumAspect : minimumAspect;
    if (!(aspect > 0) || !(aspect < least)) return view;
    // The same horizontal half-width at unit distance as on a screen of the least aspect.
    const float halfHeight = std::tan(glm::radians(view) * 0.5f) * least / aspect;
    return std::min(glm::degrees(2 * std::atan(halfHeight)), kWidestVerticalView);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Camera space is left-handed like the world: +x right, +y up, +z into the screen.
    return glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView(aspect)), aspect, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int width, int height) const {
    const float aspect =
        height > 0 && width > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const Vec4 eye = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix(aspect) * eye;
    const Vec2 size{static_cast<float>(width), static_cast<float>(height)};
    // A point in the camera's own plane has no projection; give it the centre rather than infinities.
    if (std::abs(clip.w) < 1e-12f) return {size * 0.5f, eye.z};
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc * 0.5f + 0.5f) * size, eye.z};
}

Camera* Camera::Main(Scene& scene) {
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        if (Camera* found = FirstEnabledCamera(scene.Root(i))) return found;
    return nullptr;
}

void Camera::Describe(Fields& fields) {
    fields.Field("fieldOfView", fieldOfView);
    fields.Field("minimumAspect", minimumAspect);
    fields.Field("landscapeFieldOfView", landscapeFieldOfView);
    fields.Field("landscapeMinimumAspect", landscapeMinimumAspect);
    fields.Field("nearClip", nearClip);
    fields.Field("farClip", farClip);
    fields.Field("backgroundColor", backgroundColor);
}

}  // namespace ts
