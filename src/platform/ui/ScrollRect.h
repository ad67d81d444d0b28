#pragma once
// A vertically scrolling view: a finger drags its content up and down inside the viewport.
//
// The content is a RectTransform, normally a child of the viewport (the viewport is the scroll view's
// own rectangle unless set); its anchoredPosition.y is the scroll position, in the content parent's
// units (a larger y shows content further down). What players expect of a phone list:
//   - a drag moves the content with the finger; past either end the content follows ever less
//     (elastic edges), and when let go it springs back over about `elasticity` seconds;
//   - a flick keeps it going (inertia): the speed falls by the factor `decelerationRate` per second
//     and stops below one unit per second; touching the view again stops it;
//   - the mouse wheel moves it by `scrollSensitivity` units per notch, stopping at the ends;
//   - keys (the caller reads them) move it a step or a page, or to either end, and stop any glide.
// A content shorter than the viewport rests where its pivot puts it (pivot y 1: at the top).
// Movement runs in the canvas's late pass; onValueChanged is told, after that pass, of each frame in
// which the content moved, with the normalised position (y: 0 at the bottom end, 1 at the top end).
// Horizontal scrolling is not offered: x is never changed.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/UiRect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace ts {

class Canvas;

enum class MovementType : std::uint8_t {
    Unrestricted,  // no ends
    Elastic,       // may be pulled past the ends, springs back
    Clamped,       // stops at the ends
};

class ScrollRect final : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's own RectTransform
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds of the spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    float scrollSensitivity = 100;    // canvas units per wheel notch
    UiEvent<Vec2> onValueChanged;

    // Units per second of the content's anchored position, y only.
    Vec2 Velocity() const { return velocity_; }
    void SetVelocity(Vec2 velocity) { velocity_ = {0, velocity.y}; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool Dragging() const { return dragging_; }

    // Moves the content by `units` of its parent (positive: shows what lies above, as a wheel notch
    // away from the player does), stopping at the ends; a glide stops. Nothing while a finger drags.
    void ScrollBy(float units);
    // A page for the page keys: the viewport's height less one wheel step (at least one step), in the
    // content parent's units; 0 before the first layout.
    float PageUnits();
    // Shows the top end (true) or the bottom end of the content; a glide stops.
    void ScrollToEnd(bool top);

    // 0 at the bottom end, 1 at the top end; from the last layout and any move since.
    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value);

    // The canvas whose pass moves this view (its content's), or nullptr.
    Canvas* GetCanvas() const;
    // Every live scroll view, for the canvases' passes.
    static std::span<ScrollRect* const> Live();

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "ScrollRect"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Canvas;
    friend class EventSystem;

    struct Frame {
        UiRect view;           // the viewport's rectangle, viewport units
        UiRect content;        // the content's bounds, viewport units
        Affine2 parentToView;  // content parent's units to viewport units
        Affine2 viewToParent;
    };
    RectTransform* Viewport() const;
    bool Measure(Frame& frame) const;
    // How far (viewport units, y) the content must move to be back inside its ends after moving by
    // `delta` (viewport units).
    float Offset(const Frame& frame, float delta) const;
    void SetContentY(float y);
    Vec2 ParentLocal(Vec2 pixel) const;

    // The event system's calls.
    void OnPress();  // a finger went down on the view: stop gliding
    void OnBeginDrag(Vec2 pixel);
    void OnDrag(Vec2 pixel);
    void OnEndDrag();
    void OnScroll(float notches);
    void MoveBy(float units);  // the wheel's and the keys' move, stopping at the ends
    // The canvas's calls: one frame of movement, and the value-changed notice after the pass.
    void Tick(float deltaSeconds);
    void FlushValueChanged();

    Vec2 velocity_{0, 0};
    bool dragging_ = false;
    Vec2 pointerStart_{0, 0};
    Vec2 contentStart_{0, 0};
    Vec2 previousPosition_{0, 0};
    Vec2 previousSize_{0, 0};
    bool hasPrevious_ = false;
    bool valueChanged_ = false;
};

}  // namespace ts
