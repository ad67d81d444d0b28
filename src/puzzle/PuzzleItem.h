#pragma once
// The holder of one puzzle piece. PuzzleObject creates a holder per piece, under the body's root, and
// moves the piece under it (the holder's first child). The holder makes its piece pop in at a random
// moment of the creation time and keeps it from tilting as the body turns: a holder only ever shares
// the body's roll about z. It keeps no state of its own.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ts {

class PuzzleItem : public Component {
public:
    // Hides the piece at once and shows it again after a uniformly random wait in [0, timeAnim]
    // seconds (timeAnim is the controller's creation time).
    void StartParam(float timeAnim);
    // `angle`: the body's world Euler angles, degrees. The holder's world Euler angles become
    // (0, 0, angle.z).
    void RotateParentObject(Vec3 angle);
    // The same for a body that turns all its holders at once: `localRotation` is the holder's rotation
    // relative to the body that gives the world Euler angles (0, 0, angle.z), made once per turn for
    // every holder (see PuzzleObject::HolderRotation).
    void RotateParentObject(const Quat& localRotation);

    std::string_view KindName() const override { return "PuzzleItem"; }

private:
    Routine AnimationCreate(float timeAnim);
};

}  // namespace ts
