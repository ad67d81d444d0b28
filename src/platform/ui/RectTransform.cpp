/*
 * Holds an element's layout values and answers where the element ended up, while the canvas does
 * the placing. Each setter stores its value and bumps a version number shared by all elements.
 * Most getters call Refresh first, which has the canvas lay out if stale and place this element,
 * and then read rect_ and toScreen_.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace ts {

namespace {

std::uint64_t layoutVersion = 1;

}  // namespace

std::uint64_t RectTransform::LayoutVersion() {
    return layoutVersion;
}
void RectTransform::MarkLayoutChanged() {
    ++layoutVersion;
}

void RectTransform::SetAnchorMin(Vec2 value) {
    anchorMin_ = value;
    MarkLayoutChanged();
}

void RectTransform::SetAnchorMax(Vec2 value) {
    anchorMax_ = value;
    MarkLayoutChanged();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    MarkLayoutChanged();
}

void RectTransform::SetPivot(Vec2 value) {
    pivot_ = value;
    MarkLayoutChanged();
}

void RectTransform::SetAnchoredPosition(Vec2 value) {
    anchoredPosition_ = value;
    anchoredSet_ = true;
    MarkLayoutChanged();
}

void RectTransform::SetSizeDelta(Vec2 value) {
    sizeDelta_ = value;
    MarkLayoutChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(UiAxis axis, float size) {
    // parentRect_ is read below and must be current.
    Refresh();
    const int i = axis == UiAxis::Horizontal ? 0 : 1;
    const float parentExtent = parentRect_.Size()[i];
    // In a parent 400 wide with anchors at 0.25 and 0.75, the anchors already span 200, so a size
    // of 300 gives a sizeDelta of 100.
    sizeDelta_[i] = size - parentExtent * (anchorMax_[i] - anchorMin_[i]);
    MarkLayoutChanged();
}

void RectTransform::Refresh() {
    if (Canvas* canvas = GetCanvas()) {
        canvas->LayoutIfStale();
        canvas->Place(*this);
    }
}

UiRect RectTransform::Rect() {
    Refresh();
    return rect_;
}

std::array<Vec2, 4> RectTransform::ScreenCorners() {
    Refresh();
    return {toScreen_.Apply(rect_.Min()), toScreen_.Apply({rect_.x + rect_.width, rect_.y}),
            toScreen_.Apply(rect_.Max()), toScreen_.Apply({rect_.x, rect_.y + rect_.height})};
}

UiRect RectTransform::ScreenRect() {
    Refresh();
    // For a turned element this is the upright box around it, larger than the element itself.
    return toScreen_.Bounds(rect_);
}

UiRect RectTransform::LaidOutScreenRect() const {
    if (Canvas* canvas = GetCanvas()) canvas->Place(*this);  // placing is not laying out
    return toScreen_.Bounds(rect_);
}

UiRect RectTransform::CanvasRect() {
    const UiRect px = ScreenRect();
    // The fallback to 1 avoids dividing by zero; at scale 2, 100 pixels become 50 units.
    const float s = canvasScale_ > 0 ? canvasScale_ : 1;
    return {px.x / s, px.y / s, px.width / s, px.height / s};
}

Vec2 RectTransform::ScreenPosition() {
    Refresh();
    // rect_ is relative to the pivot, so the pivot is the point (0, 0), which the transform maps
    // to its origin.
    return toScreen_.origin;
}

Vec2 RectTransform::ScreenToLocal(Vec2 pixel) {
    Refresh();
    Affine2 inverse;
    if (!toScreen_.Invert(inverse)) return {0, 0};
    return inverse.Apply(pixel);
}

bool RectTransform::ContainsScreenPoint(Vec2 pixel) {
    Refresh();
    Affine2 inverse;
    // An element squashed to no width or height has no inverse and contains no point.
    return toScreen_.Invert(inverse) && rect_.Contains(inverse.Apply(pixel));
}

void RectTransform::ForceLayout() {
    if (Canvas* canvas = GetCanvas()) canvas->ForceLayout();
}

Canvas* RectTransform::GetCanvas() const {
    Canvas* found = nullptr;
    // The walk goes on to the root, so a canvas higher up replaces one found earlier.
    for (const SceneObject* o = &Object(); o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>()) found = canvas;  // the outermost one lays out
    return found;
}

void RectTransform::Describe(Fields& fields) {
    fields.Field("anchorMin", anchorMin_);
    fields.Field("anchorMax", anchorMax_);
    fields.Field("pivot", pivot_);
    fields.Field("anchoredPosition", anchoredPosition_);
    fields.Field("sizeDelta", sizeDelta_);
    // The fields are handed over directly, past the setters, so the change is marked here.
    MarkLayoutChanged();
}

}  // namespace ts
