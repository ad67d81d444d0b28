/*
 * Switches the holder's first child off and, from a routine, on again; without a child both steps
 * do nothing.
 */
#include "puzzle/PuzzleItem.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace ts {

void PuzzleItem::StartParam(float timeAnim) {
    if (Object().ChildCount() > 0) Object().Child(0).SetActive(false);
    StartRoutine(AnimationCreate(timeAnim));
}

Routine PuzzleItem::AnimationCreate(float timeAnim) {
    co_await Seconds(GetScene().Rand().Range(0.0f, timeAnim));
    // The child is looked up afresh after the wait, so no reference is held across it.
    if (Object().ChildCount() > 0) Object().Child(0).SetActive(true);
}

void PuzzleItem::RotateParentObject(Vec3 angle) {
    GetTransform().SetEulerAngles({0, 0, angle.z});
}

void PuzzleItem::RotateParentObject(const Quat& localRotation) {
    GetTransform().SetLocalRotation(localRotation);
}

}  // namespace ts
