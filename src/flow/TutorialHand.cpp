/*
 * Starts the named state whenever the component is enabled and decides anew each frame whether the
 * animator is held, so no state of its own has to be kept in step.
 */
#include "flow/TutorialHand.h"

#include "platform/core/Animator.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

namespace ts {

void TutorialHand::Describe(Fields& fields) {
    fields.Field("AnimName", AnimName);
}

void TutorialHand::Awake() {
    animator = Object().GetComponent<Animator>();
}

void TutorialHand::OnEnable() {
    if (!animator) return;
    // Clears any hold left over before the sweep starts.
    animator->SetHeld(false);
    animator->Play(AnimName);
}

void TutorialHand::OnDisable() {
    if (animator) animator->SetHeld(false);
}

void TutorialHand::Update() {
    if (!animator) return;
    const Input& input = InputOf(GetScene());
    bool fingerDown = false;
    for (int i = 0; i < input.TouchCount(); ++i) {
        const TouchPhase phase = input.GetTouch(i).phase;
        // A touch in its last phase is still listed but no longer counts as down.
        if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) fingerDown = true;
    }
    // Both reasons are weighed in one call, so lifting the finger does not release a hand that
    // Still keeps at rest.
    animator->SetHeld(fingerDown || (Still && animator->StateTime() >= StillAt));
}

}  // namespace ts
