/*
 * Finds the Animator once, in Awake, and OnEnable depends on that lookup to play AnimName; without
 * one, nothing plays.
 */
#include "flow/TutorialHand.h"

#include "platform/core/Animator.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"

namespace ts {

void TutorialHand::Describe(Fields& fields) {
    fields.Field("AnimName", AnimName);
}

void TutorialHand::Awake() {
    animator = Object().GetComponent<Animator>();
}

void TutorialHand::OnEnable() {
    if (animator) animator->Play(AnimName);
}

}  // namespace ts
