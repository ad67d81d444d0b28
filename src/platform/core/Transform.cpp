/*
 * Derives world values by recursing through the owners' parents on each call. Nothing is cached,
 * so a change anywhere up the chain shows at the next read. World writes are first converted into
 * the parent's space and then stored through Write, which keeps the change count right.
 * LocalPointFor is the inverse that SetPosition and InverseTransformPoint share.
 */
#include "platform/core/Transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace ts {

const Transform* Transform::ParentTransform() const {
    const SceneObject* parent = owner_.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Mat4 Transform::LocalToWorld() const {
    // Points are scaled first, then rotated, then moved: unrotated, x = 1 with scale 2 and
    // position 5 lands on 7.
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
    Write(localPosition_, parent ? parent->LocalPointFor(world, localPosition_) : world);
}

Quat Transform::Rotation() const {
    const Transform* parent = ParentTransform();
    return parent ? glm::normalize(parent->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* parent = ParentTransform();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    Write(localRotation_, glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world));
}

Vec3 Transform::LossyScale() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

void Transform::RotateAroundWorldAxis(Vec3 axis, float degrees) { SetRotation(AngleAxis(degrees, axis) * Rotation()); }

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return LocalPointFor(world, Vec3(0, 0, 0));
}

Vec3 Transform::LocalPointFor(Vec3 world, Vec3 keep) const {
    // The fallback point is carried up too, so that a squashing ancestor can keep its coordinate
    // in that ancestor's own child space.
    const Vec3 keepInParent = localPosition_ + localRotation_ * (localScale_ * keep);
    const Transform* parent = ParentTransform();
    const Vec3 inParent = parent ? parent->LocalPointFor(world, keepInParent) : world;
    // A unit quaternion's inverse is its conjugate; rotations never squash.
    const Vec3 scaled = glm::conjugate(localRotation_) * (inParent - localPosition_);
    Vec3 local;
    for (int i = 0; i < 3; ++i) {
        // Zero, or so small that the quotient overflows: the axis is squashed.
        const float unscaled = localScale_[i] != 0 ? scaled[i] / localScale_[i] : keep[i];
        local[i] = std::isfinite(unscaled) ? unscaled : keep[i];
    }
    return local;
}

}  // namespace ts
