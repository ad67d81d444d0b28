#pragma once
// A pressable element: runs its onClick handlers when a finger that went down on it lifts over it,
// and tints its target graphic by its state.
//
// States: Normal; Pressed while a finger that went down on it is held over it; Highlighted while that
// finger is held but has slid off it (it is still the selected element, and a lift there is no click);
// Disabled while not interactable. Each state has a colour; the target graphic's tint fades linearly
// to that colour times colorMultiplier over fadeDuration seconds whenever the state changes (at once
// when the button is enabled). The fade runs in the canvas's late pass, so the first step lands in
// the frame of the change. A drag that a scroll view above the button takes over cancels the press:
// back to Normal, no click.
//
// Child images that should follow the tint read TargetGraphic()->CurrentTint() (the tint the renderer
// applies now), CurrentState() and StateColor().
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvent.h"

namespace ts {

enum class ButtonState : std::uint8_t { Normal, Highlighted, Pressed, Disabled };

class Button final : public Component {
public:
    Ref<Graphic> targetGraphic;  // empty: the image or label on the same object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds
    UiEvent<> onClick;

    bool Interactable() const { return interactable_; }
    // Switching off cancels a press in progress; the tint fades to the new state's colour.
    void SetInteractable(bool interactable);

    ButtonState CurrentState() const;
    // The colour of a state, before colorMultiplier.
    Color StateColor(ButtonState state) const;
    // The graphic this button tints; nullptr when there is none.
    Graphic* TargetGraphic() const;

    // Runs the click handlers as a press would, when the button is interactable and live.
    void Click();

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "Button"; }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    friend class EventSystem;

    // The event system's calls.
    void PointerDown();
    void PointerOver(bool over);  // the held finger is over the button, or not
    void PointerUp();
    void CancelPress();
    void Transition(bool instant);

    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool hasShown_ = false;
    ButtonState shown_ = ButtonState::Normal;
};

}  // namespace ts
