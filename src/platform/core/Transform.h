#pragma once
// Where a scene object is: position, rotation and scale relative to its parent, and the world
// values derived from the chain of parents. World scale is "lossy": with non-uniform scales under
// rotations it is only the product of the scales along the chain.
//
// A zero scale squashes its axis (UI elements stand flat with a local scale of (1, 1, 0)): world
// points then no longer tell the local values along that axis apart. Writes of world values and
// InverseTransformPoint stay finite under such a parent: on a squashed axis the local value is kept
// (InverseTransformPoint gives 0 there), and a world point off the squashed plane lands on its nearest
// point in it.
#include <cstdint>

#include "platform/core/Math.h"

namespace ts {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { Write(localPosition_, p); }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) { Write(localRotation_, glm::normalize(q)); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { Write(localScale_, s); }
    Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { Write(localRotation_, FromEuler(degrees)); }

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
    // The local point that lands on `world`; 0 on an axis this object's chain squashes.
    Vec3 InverseTransformPoint(Vec3 world) const;

    SceneObject& Owner() const { return owner_; }

    // Goes up whenever any transform's local position, rotation or scale takes a new value (writes of
    // the value it has already do not count): the canvases lay out again only when it moved on.
    static std::uint64_t ChangeCount() { return changeCount_; }

private:
    const Transform* ParentTransform() const;
    // The point in this object's local space that lands on `world`, undoing the chain one level at a
    // time; on an axis that some level squashes, that level keeps the coordinate of `keep` (a point
    // in this object's local space).
    Vec3 LocalPointFor(Vec3 world, Vec3 keep) const;

    template <class T>
    void Write(T& field, const T& value) {
        if (field == value) return;
        field = value;
        ++changeCount_;
    }

    static inline std::uint64_t changeCount_ = 0;
    SceneObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_ = kIdentity;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace ts
