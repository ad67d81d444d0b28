#include "platform/render/RenderCamera.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

namespace ts {

RenderCamera RenderCamera::Perspective(const PerspectiveSettings& s, glm::vec4 background) {
    return {.view = ViewMatrix(s.position, s.rotation),
            .projection = PerspectiveMatrix(s.fieldOfViewDegrees, s.aspect, s.nearPlane, s.farPlane),
            .background = background};
}

glm::mat4 ViewMatrix(glm::vec3 position, const glm::quat& rotation) {
    // The inverse of the camera's pose: undo the turn (a rotation's inverse is its transpose), after
    // undoing the move.
    const glm::mat4 unturn = glm::transpose(glm::mat4_cast(glm::normalize(rotation)));
    return unturn * glm::translate(glm::mat4(1.0f), -position);
}

glm::mat4 PerspectiveMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
    // Camera space is left-handed like the world, so +x stays right on screen and +z goes into it.
    return glm::perspectiveLH_NO(glm::radians(fieldOfViewDegrees), aspect, nearPlane, farPlane);
}

glm::vec3 WorldToScreen(const RenderCamera& camera, glm::vec3 world, glm::vec2 screenSize) {
    const glm::vec4 eye = camera.view * glm::vec4(world, 1.0f);
    const glm::vec4 clip = camera.projection * eye;
    if (std::abs(clip.w) < 1e-12f) return {0.0f, 0.0f, eye.z};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 pixel = (ndc * 0.5f + 0.5f) * screenSize;
    return {pixel, eye.z};
}

Ray ScreenToRay(const RenderCamera& camera, glm::vec2 pixel, glm::vec2 screenSize) {
    const glm::vec2 ndc = pixel / screenSize * 2.0f - 1.0f;
    const glm::mat4 clipToWorld = glm::inverse(camera.projection * camera.view);
    glm::vec4 nearPoint = clipToWorld * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = clipToWorld * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {.origin = glm::vec3(nearPoint), .direction = glm::normalize(glm::vec3(farPoint - nearPoint))};
}

}  // namespace ts
