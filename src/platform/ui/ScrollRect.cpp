/*
 * Turns finger drags, wheel notches, key steps and glides into a single value, the y of the
 * content's anchoredPosition. Drags, steps and Tick share one path: Measure expresses view and
 * content in viewport units, Offset tells how far a move would leave the content past an end, and
 * SetContentY stores the corrected result. A drag has to start with OnBeginDrag, which records the
 * points OnDrag measures from. Tick runs the glide or the spring for one frame, learns the speed
 * of a drag and notes changes, which FlushValueChanged then reports to listeners.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace ts {

namespace {

// A static inside the function is built on first use, so the list exists whenever the first view
// is enabled. The pointers do not own their views; OnDisable takes them out again.
std::vector<ScrollRect*>& LiveList() {
    static std::vector<ScrollRect*> list;
    return list;
}

// How far a pull of `overStretch` past an end shows: it approaches the view's size but never reaches it.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // The pull starts out showing about 0.55 of its length and each further bit adds less: in a
    // view 1000 high, a pull of 1000 shows 1000 * (1 - 1 / 1.55), about 355.
    const float shown = (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize;
    return overStretch < 0 ? -shown : shown;
}

// A critically damped spring towards `target` (the smoothing of Game Programming Gems 4, 1.10): it
// arrives in about `smoothTime` seconds and never overshoots.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) and stays between 0 and 1 for a positive deltaTime, so even a long
    // frame shrinks the distance instead of making the spring grow.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step passed the target from either side: on the way from 0 to 10, an output of
    // 11 is cut to 10. The velocity is cleared as well, or the next frame would carry on past the
    // target.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

// Must stay in the order of MovementType's values, since Describe pairs the two through EnumField.
constexpr const char* kMovementNames[] = {"Unrestricted", "Elastic", "Clamped"};

}  // namespace

// The span looks straight into the list, so enabling or disabling a scroll view while walking it
// can invalidate the span.
std::span<ScrollRect* const> ScrollRect::Live() {
    return LiveList();
}

void ScrollRect::OnEnable() {
    LiveList().push_back(this);
}

// Ends a drag in progress, so later OnDrag calls do nothing until a new OnBeginDrag. Forgetting
// the previous position keeps the first Tick after enabling from reporting a change.
void ScrollRect::OnDisable() {
    std::erase(LiveList(), this);
    dragging_ = false;
    velocity_ = {0, 0};
    hasPrevious_ = false;
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* own = viewport.Get()) return own;
    return Object().GetComponent<RectTransform>();
}

Canvas* ScrollRect::GetCanvas() const {
    if (RectTransform* c = content.Get()) return c->GetCanvas();
    if (RectTransform* own = Object().GetComponent<RectTransform>()) return own->GetCanvas();
    return nullptr;
}

// Reads the stored layout results directly, not through the RectTransform getters, which could
// start a new layout in the middle of a pass. Returns false when content or viewport is absent or
// a transform cannot be inverted; callers must then leave `frame` unused.
bool ScrollRect::Measure(Frame& frame) const {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return false;
    Affine2 screenToView;
    if (!v->toScreen_.Invert(screenToView)) return false;
    frame.view = v->rect_;
    frame.parentToView = screenToView * c->parentToScreen_;
    if (!frame.parentToView.Invert(frame.viewToParent)) return false;
    const Affine2 contentToView = screenToView * c->toScreen_;
    const UiRect& r = c->rect_;
    UiRect bounds = UiRect::Bounds(contentToView.Apply(r.Min()), contentToView.Apply({r.x + r.width, r.y}),
                                   contentToView.Apply(r.Max()), contentToView.Apply({r.x, r.y + r.height}));
    // Moves since the last layout (drags, the wheel) shift the bounds.
    const Vec2 shift = frame.parentToView.ApplyLinear(c->anchoredPosition_ - c->laidOutAnchored_);
    bounds.x += shift.x;
    bounds.y += shift.y;
    // A content shorter than the view counts as the view's height, placed by its pivot.
    const float excess = frame.view.height - bounds.height;
    // Padding the bounds to the view's height leaves a short content with nowhere to scroll. With
    // a view of 500, a content of 200 and pivot y 1, the centre drops by 150 and the box grows by
    // 300, so its top edge stays put and the extra space lies below.
    if (excess > 0) {
        const float centre = bounds.y + bounds.height * 0.5f - excess * (c->pivot_.y - 0.5f);
        bounds.height = frame.view.height;
        bounds.y = centre - bounds.height * 0.5f;
    }
    frame.content = bounds;
    return true;
}

float ScrollRect::Offset(const Frame& frame, float delta) const {
    if (movementType == MovementType::Unrestricted) return 0;
    const float min = frame.content.y + delta;
    const float max = frame.content.y + frame.content.height + delta;
    const float toTop = frame.view.y + frame.view.height - max;  // > 0: the top end came down into view
    const float toBottom = frame.view.y - min;                   // < 0: the bottom end came up into view
    // The small tolerance keeps rounding errors from counting as a pull past the end, which would
    // start the spring on a resting view. Both ends cannot be out at once, because Measure makes
    // the content at least as high as the view.
    if (toTop > 0.001f) return toTop;
    if (toBottom < -0.001f) return toBottom;
    return 0;
}

// An unchanged y returns before the setter, so a view at rest does not ask for a new layout.
void ScrollRect::SetContentY(float y) {
    RectTransform* c = content.Get();
    if (!c || c->anchoredPosition_.y == y) return;
    c->SetAnchoredPosition({c->anchoredPosition_.x, y});
}

// Works in the units of the content's parent, which stay still while the content moves. Measured
// in the content's own units, a drag would be disturbed by the movement it causes.
Vec2 ScrollRect::ParentLocal(Vec2 pixel) const {
    RectTransform* c = content.Get();
    Affine2 inverse;
    if (!c || !c->parentToScreen_.Invert(inverse)) return {0, 0};
    return inverse.Apply(pixel);
}

void ScrollRect::OnPress() {
    velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(Vec2 pixel) {
    RectTransform* c = content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    pointerStart_ = ParentLocal(pixel);
    contentStart_ = c->anchoredPosition_;
    dragging_ = true;
}

// Each call starts again from the position at the beginning of the drag plus the finger's whole
// travel. The damping therefore does not build up from call to call, and a finger that comes back
// retraces its path.
void ScrollRect::OnDrag(Vec2 pixel) {
    RectTransform* c = content.Get();
    Frame frame;
    if (!dragging_ || !c || !Measure(frame)) return;
    const Vec2 travel = ParentLocal(pixel) - pointerStart_;
    Vec2 position{c->anchoredPosition_.x, contentStart_.y + travel.y};
    const Vec2 moveInView = frame.parentToView.ApplyLinear(position - c->anchoredPosition_);
    const float offset = Offset(frame, moveInView.y);
    if (offset != 0) {
        // Back inside the end, then out again by the damped share of the pull.
        const float shown =
            movementType == MovementType::Elastic ? RubberDelta(-offset, frame.view.height) : 0;
        // With the top end pulled 1000 below the top of a view 1000 high, offset is 1000 and shown
        // about -355, so the content goes back by 645 and stays 355 past its end.
        position += frame.viewToParent.ApplyLinear({0, offset + shown});
    }
    SetContentY(position.y);
}

// The velocity is left as Tick measured it during the drag; that is what becomes the flick.
void ScrollRect::OnEndDrag() {
    dragging_ = false;
}

void ScrollRect::ScrollBy(float units) {
    if (dragging_ || !IsActiveAndEnabled()) return;
    velocity_ = {0, 0};
    MoveBy(units);
}

float ScrollRect::PageUnits() {
    Frame frame;
    if (!Measure(frame)) return 0;
    const float page = std::abs(frame.viewToParent.ApplyLinear({0, frame.view.height}).y);
    const float step = std::abs(scrollSensitivity);
    // With a step of 100, a view 800 high pages by 700, while one 150 high pages by 100 rather
    // than 50.
    return std::max(step, page - step);
}

void ScrollRect::ScrollToEnd(bool top) {
    RectTransform* c = content.Get();
    Frame frame;
    if (dragging_ || !c || !IsActiveAndEnabled() || !Measure(frame)) return;
    velocity_ = {0, 0};
    // In view units, y up: the move that brings the content's chosen end onto the view's.
    const float move = top ? (frame.view.y + frame.view.height) - (frame.content.y + frame.content.height)
                           : frame.view.y - frame.content.y;
    SetContentY(c->anchoredPosition_.y + frame.viewToParent.ApplyLinear({0, move}).y);
}

void ScrollRect::OnScroll(float notches) {
    MoveBy(notches * scrollSensitivity);
}

void ScrollRect::MoveBy(float units) {
    RectTransform* c = content.Get();
    Frame frame;
    if (!c || !IsActiveAndEnabled() || !Measure(frame)) return;
    // Units away from the player show what lies above: the content moves down.
    Vec2 position = c->anchoredPosition_ + Vec2(0, -units);
    const Vec2 moveInView = frame.parentToView.ApplyLinear(position - c->anchoredPosition_);
    const float offset = Offset(frame, moveInView.y);
    // The whole excess is taken back, without the rubber share a drag gets, so an Elastic view
    // stops at its ends here too.
    if (offset != 0) position += frame.viewToParent.ApplyLinear({0, offset});
    SetContentY(position.y);
}

void ScrollRect::Tick(float dt) {
    RectTransform* c = content.Get();
    Frame frame;
    if (!c || dt <= 0 || !Measure(frame)) return;
    const float offset = Offset(frame, 0);
    Vec2 position = c->anchoredPosition_;
    if (!dragging_ && (offset != 0 || velocity_.y != 0)) {
        GetScene().KeepAwake(0.1f);  // gliding or springing back: the window must keep drawing
        if (movementType == MovementType::Elastic && offset != 0) {
            // The offset is in viewport units and the position in the parent's, so it is converted
            // before the two are added. The spring starts from the glide's speed, which lets a
            // flick run a little past the end before it returns.
            const float target = position.y + frame.viewToParent.ApplyLinear({0, offset}).y;
            float speed = velocity_.y;
            position.y = SmoothDamp(position.y, target, speed, elasticity, dt);
            if (std::abs(speed) < 1 && std::abs(target - position.y) < 0.5f) {
                position.y = target;  // settled: rest exactly at the end
                speed = 0;
            }
            velocity_.y = speed;
        } else if (inertia) {
            // Raising the rate to dt makes the slowing independent of the frame rate: at 0.135, a
            // speed of 1000 is 135 after one second however many frames that took.
            velocity_.y *= std::pow(decelerationRate, dt);
            if (std::abs(velocity_.y) < 1) velocity_.y = 0;
            position.y += velocity_.y * dt;
        } else {
            velocity_.y = 0;
        }
        // Checked after the move, so this also brings back a content that was already past its
        // end, for instance after it shrank.
        if (movementType == MovementType::Clamped) {
            const Vec2 moveInView = frame.parentToView.ApplyLinear(position - c->anchoredPosition_);
            const float back = Offset(frame, moveInView.y);
            if (back != 0) {
                position += frame.viewToParent.ApplyLinear({0, back});
                velocity_.y = 0;
            }
        }
        SetContentY(position.y);
    }
    // Blends the speed over several frames so that one jerky frame does not decide the flick. At
    // 60 frames a second a sixth of the difference is taken: 10 units in one frame measure 600,
    // and a speed of 0 rises to 100. A finger held still lets it fade again.
    if (dragging_ && inertia) {
        const float measured = (c->anchoredPosition_.y - previousPosition_.y) / dt;
        velocity_.y += (measured - velocity_.y) * std::min(1.0f, dt * 10);
    }
    const Vec2 size = frame.content.Size();
    // Compares with the end of the previous Tick, so moves made in between by drags, keys or the
    // wheel are noticed too.
    if (hasPrevious_ && (c->anchoredPosition_ != previousPosition_ || size != previousSize_))
        valueChanged_ = true;
    previousPosition_ = c->anchoredPosition_;
    previousSize_ = size;
    hasPrevious_ = true;
}

void ScrollRect::FlushValueChanged() {
    if (!valueChanged_) return;
    // Cleared before the listeners run; a move made by a listener is picked up by the next Tick.
    valueChanged_ = false;
    onValueChanged.Invoke({0, VerticalNormalizedPosition()});
}

float ScrollRect::VerticalNormalizedPosition() {
    Frame frame;
    if (!Measure(frame)) return 0;
    const float hidden = frame.content.height - frame.view.height;
    if (hidden <= 0) return frame.view.y > frame.content.y ? 1.0f : 0.0f;
    // With a view of 400 at y 0 and a content of 1000 at y -150, 600 are hidden and the result is
    // 0.25. While the content is pulled past an end, the value lies outside 0 to 1.
    return (frame.view.y - frame.content.y) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    RectTransform* c = content.Get();
    Frame frame;
    if (!c || !Measure(frame)) return;
    const float hidden = frame.content.height - frame.view.height;
    // The inverse of the getter: 0.25 with 600 hidden puts the content's bottom edge 150 below the
    // view's. The value is not limited to 0 to 1.
    const float wantedMin = frame.view.y - value * hidden;
    const float move = wantedMin - frame.content.y;
    SetContentY(c->anchoredPosition_.y + frame.viewToParent.ApplyLinear({0, move}).y);
}

void ScrollRect::Describe(Fields& fields) {
    fields.Field("content", content);
    fields.Field("viewport", viewport);
    EnumField(fields, "movementType", movementType, kMovementNames);
    fields.Field("elasticity", elasticity);
    fields.Field("inertia", inertia);
    fields.Field("decelerationRate", decelerationRate);
    fields.Field("scrollSensitivity", scrollSensitivity);
}

}  // namespace ts
