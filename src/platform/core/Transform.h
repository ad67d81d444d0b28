#pragma once
// Where a scene object is: position, rotation and scale relative to its parent, and the world
// values derived from the chain of parents. World scale is "lossy": with non-uniform scales under
// rotations it is only the product of the scales along the chain.
#include "platform/core/Math.h"

namespace ts {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = FromEuler(degrees); }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(const Quat& world);
    Vec3 LossyScale() const;
    // World Euler angles in degrees, read back in the game's ranges.
    Vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }

    // Turns by `degrees` about a fixed world axis through the object's pivot: new = turn * old.
    void RotateAroundWorldAxis(Vec3 axis, float degrees);

    Mat4 LocalToWorld() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    SceneObject& Owner() const { return owner_; }

private:
    const Transform* ParentTransform() const;

    SceneObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_ = kIdentity;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace ts
