#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace ts {

const Transform* Transform::ParentTransform() const {
    const SceneObject* parent = owner_.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Mat4 Transform::LocalToWorld() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    const Transform* parent = ParentTransform();
    return parent ? parent->LocalToWorld() * local : local;
}

Vec3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* parent = ParentTransform();
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

Quat Transform::Rotation() const {
    const Transform* parent = ParentTransform();
    return parent ? glm::normalize(parent->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* parent = ParentTransform();
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
}

Vec3 Transform::LossyScale() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

void Transform::RotateAroundWorldAxis(Vec3 axis, float degrees) { SetRotation(AngleAxis(degrees, axis) * Rotation()); }

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1.0f));
}

}  // namespace ts
