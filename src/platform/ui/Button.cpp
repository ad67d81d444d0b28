/*
 * Turns pointer events into a button state and fades a graphic's tint to match. The pointer
 * methods and SetInteractable change flags and then call Transition, which derives the state from
 * them and skips one already shown. Releasing the pointer does not fire onClick; that takes a
 * separate call to Click.
 */
#include "platform/ui/Button.h"

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"

namespace ts {

void Button::SetInteractable(bool interactable) {
    if (interactable == interactable_) return;
    interactable_ = interactable;
    // Drops a press in progress, so making the button interactable again does not resume it.
    if (!interactable) pointerDown_ = pointerInside_ = false;
    Transition(false);
}

ButtonState Button::CurrentState() const {
    if (!interactable_) return ButtonState::Disabled;
    // Highlighted means a press whose pointer has slid off the button; a pointer over it without a
    // press stays Normal.
    if (pointerDown_) return pointerInside_ ? ButtonState::Pressed : ButtonState::Highlighted;
    return ButtonState::Normal;
}

Color Button::StateColor(ButtonState state) const {
    switch (state) {
        case ButtonState::Normal:
            return normalColor;
        case ButtonState::Highlighted:
            return highlightedColor;
        case ButtonState::Pressed:
            return pressedColor;
        case ButtonState::Disabled:
            return disabledColor;
    }
    return normalColor;
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* target = targetGraphic.Get()) return target;
    return Object().GetComponent<Graphic>();
}

void Button::Transition(bool instant) {
    const ButtonState state = CurrentState();
    // shown_ counts only once hasShown_ is set; an instant call always applies the colour again.
    if (!instant && hasShown_ && state == shown_) return;
    shown_ = state;
    hasShown_ = true;
    Graphic* target = TargetGraphic();
    // The state is already recorded as shown here, so a graphic added later needs an instant call,
    // which Start makes.
    if (!target) return;
    const Color c = StateColor(state);
    // The multiplier scales alpha too and nothing is clamped here: 0.5 also halves the opacity.
    const Color tint{c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier,
                     c.a * colorMultiplier};
    target->CrossFadeTint(tint, instant ? 0.0f : fadeDuration);
}

void Button::OnEnable() {
    Transition(true);
}

void Button::Start() {
    Transition(true);
}  // the target may have been added after the button

void Button::OnDisable() {
    pointerDown_ = pointerInside_ = false;
    // Forgets the shown state without touching the tint; OnEnable sets it at once when the button
    // returns.
    hasShown_ = false;
}

void Button::PointerDown() {
    if (!interactable_) return;
    pointerDown_ = pointerInside_ = true;
    Transition(false);
}

void Button::PointerOver(bool over) {
    // Ignored without a press, so sliding onto the button from elsewhere does not press it.
    if (!pointerDown_ || over == pointerInside_) return;
    pointerInside_ = over;
    Transition(false);
}

void Button::PointerUp() {
    pointerDown_ = pointerInside_ = false;
    Transition(false);
}

void Button::CancelPress() {
    // Same as a release, because PointerUp never invokes onClick.
    PointerUp();
}

void Button::Click() {
    // Does not look at the press flags, so it works whether called before or after PointerUp.
    if (!interactable_ || !IsActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::Describe(Fields& fields) {
    fields.Field("interactable", interactable_);
    fields.Field("targetGraphic", targetGraphic);
    fields.Field("normalColor", normalColor);
    fields.Field("highlightedColor", highlightedColor);
    fields.Field("pressedColor", pressedColor);
    fields.Field("disabledColor", disabledColor);
    fields.Field("colorMultiplier", colorMultiplier);
    fields.Field("fadeDuration", fadeDuration);
}

}  // namespace ts
