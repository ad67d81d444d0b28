#pragma once
// Turns the first finger into presses, clicks and drags on the UI, once per frame in its Update.
//
// A finger going down hits the topmost image or label under it that catches touches (raycastTarget;
// later in the hierarchy is on top, and higher canvas sortingOrder above that). From there the press
// goes up the hierarchy: the nearest Button gets it, and the nearest ScrollRect may take a drag. A hit
// with neither above it is swallowed: nothing below it is pressed (a full-screen image blocks touches).
//   - A lift while the finger is over the pressed button (the topmost hit is the button or a child of
//     it) is a click; sliding off and back on counts, lifting elsewhere does not.
//   - Travel beyond dragThreshold turns the gesture into a drag of the scroll view, as on phones: the
//     button's press is cancelled and the content follows the finger from there on.
//   - The mouse wheel scrolls the scroll view under the pointer.
//   - A cancelled touch, or the finger disappearing, ends everything without a click.
//
// The selected element is the button or scroll view the press went to, from the frame of the press
// until the frame the finger lifts (it clears on release, in that frame). It is reported to
// Input::SetUiElementSelected every frame, so the swipe input ignores gestures that begin on a widget.
// A new press is taken through Input's press handler, before any component updates, so that the
// answer holds for the whole frame wherever the event system stands in the scene order; only in the
// frame in which the event system itself is switched on is the press taken in its Update.
//
// The keyboard's focus (KeyboardFocus) is the event system's too: it takes the frame's keys through
// Input's key handler, and a press of a finger hides its ring.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class Button;
class Canvas;
class Graphic;
class KeyboardFocus;
class ScrollRect;
class SceneObject;

class EventSystem final : public Component {
public:
    // Travel before a press becomes a drag, in density-independent pixels (1/160 inch); on a screen
    // of unknown density one unit is one pixel.
    float dragThreshold = 10;

    // The topmost touch-catching graphic under a pixel over every canvas of the scene, or nullptr.
    Graphic* Raycast(Vec2 pixel);

    // The selected element's object (the pressed button's or the dragged view's), or nullptr.
    SceneObject* CurrentSelected() const;
    bool HasSelection() const { return CurrentSelected() != nullptr; }
    bool Dragging() const { return dragging_; }
    // The keyboard focus; made when the event system is first enabled, nullptr before.
    KeyboardFocus* Focus() const { return focus_.get(); }

    EventSystem();
    ~EventSystem() override;

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "EventSystem"; }

protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // A finger that went down this frame: its press, before any component updates.
    void TakePress();
    void Press(Vec2 pixel);
    void Move(Vec2 pixel);
    void Release(Vec2 pixel, bool lifted);
    void Reset();
    bool Over(const Button& button, Vec2 pixel);
    float ThresholdPixels() const;

    std::vector<Canvas*> canvases_;
    bool tracking_ = false;
    std::int64_t finger_ = 0;
    Vec2 pressAt_{0, 0};
    Ref<Button> button_;
    Ref<ScrollRect> scroll_;
    bool dragging_ = false;
    bool pressTaken_ = false;  // TakePress took this frame's press; Update must not handle it again
    std::unique_ptr<KeyboardFocus> focus_;
};

}  // namespace ts
