#pragma once
// The layout rectangle of a UI element, placed against its parent's rectangle by anchors.
//
// The parent is the nearest ancestor object with a RectTransform, or the canvas (a plain object in
// between passes its parent's rectangle on, moved, turned and scaled by its own Transform, so it is
// best left at rest). Anchors are fractions of the parent's rectangle (0 = left or bottom edge, 1 =
// right or top edge): the element's corners sit at anchorMin and anchorMax, grown by sizeDelta (so
// with both anchors at one point, sizeDelta is the size). The pivot is a fraction of the element's own
// rectangle; anchoredPosition moves the pivot away from the anchors' reference point (the point between the
// anchors that the pivot fractions pick). Units are canvas units (see Canvas): the element's own units are
// its parent's scaled by the object's Transform local scale (x and y) and turned by its local rotation.
//
// Layout runs for every canvas in the scene's late pass, and on demand: every Rect()/Screen…() getter
// first lays the canvas out again when any layout value changed since, so a caller can set a size
// and read the rectangle straight away. ForceLayout() does the same explicitly. What the getters
// cannot see are changes to the Transform's scale or rotation, or to the hierarchy, made since the
// last layout: those count from the next late pass or the next ForceLayout().
//
// The element's Transform is written by layout: its local x and y become the pivot's position in the
// parent's units relative to the parent's pivot (z is left alone). Code or animations that move the
// Transform's local position instead of anchoredPosition are taken in: the next layout adds the move
// to anchoredPosition. Before its first layout an element's Transform position is ignored.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/UiRect.h"
#include "platform/ui/Affine2.h"

namespace ts {

class Canvas;
class ScrollRect;

enum class UiAxis : std::uint8_t { Horizontal, Vertical };

class RectTransform final : public Component {
public:
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 value);
    void SetAnchorMax(Vec2 value);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 value);
    void SetAnchoredPosition(Vec2 value);
    void SetSizeDelta(Vec2 value);
    // Makes the element `size` long along one axis under its present anchors (changes sizeDelta).
    // Uses the parent's rectangle of the last layout (laying out first when stale).
    void SetSizeWithCurrentAnchors(UiAxis axis, float size);

    // Results of the last layout (which these refresh first when a layout value changed):
    // the rectangle in the element's own units, relative to its pivot (x = -pivot.x * width);
    UiRect Rect();
    // its bounds in canvas units, from the canvas's bottom-left corner;
    UiRect CanvasRect();
    // its bounds in screen pixels from the bottom-left corner, y up;
    UiRect ScreenRect();
    // its corners in pixels: bottom-left, bottom-right, top-right, top-left;
    std::array<Vec2, 4> ScreenCorners();
    // the pivot in pixels;
    Vec2 ScreenPosition();
    // a screen pixel in the element's own units (relative to its pivot); the pivot for a squashed element.
    Vec2 ScreenToLocal(Vec2 pixel);
    bool ContainsScreenPoint(Vec2 pixel);
    // Its bounds in screen pixels as the last layout left them, without laying out again even when
    // stale: for observers that must not touch the frame (dumps). Zero before the first layout.
    UiRect LaidOutScreenRect() const;

    // Lays out the element's canvas now.
    void ForceLayout();
    // The canvas that lays this element out: the outermost canvas on this object or above it;
    // nullptr outside any canvas (the element then keeps the values of its last layout).
    Canvas* GetCanvas() const;

    // Bumped by every change of a layout value anywhere (anchors, sizes, fitters, canvas settings);
    // canvases compare it with the value of their last layout.
    static std::uint64_t LayoutVersion();
    static void MarkLayoutChanged();

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "RectTransform"; }

private:
    friend class Canvas;
    friend class ScrollRect;
    friend class AspectRatioFitter;

    void Refresh();  // lays out the canvas when stale

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};

    // Written by the canvas at each layout.
    UiRect rect_;                 // own units, relative to the pivot
    UiRect parentRect_;           // the parent's rectangle in the parent's units
    Affine2 toScreen_;            // own units to pixels
    Affine2 parentToScreen_;      // parent's units to pixels (where anchoredPosition lives)
    float canvasScale_ = 1;       // pixels per canvas unit
    Vec2 laidOutAnchored_{0, 0};  // anchoredPosition at the last layout
    Vec2 writtenPosition_{0, 0};  // the local x, y layout last gave the Transform
    bool hasWritten_ = false;
    bool anchoredSet_ = false;      // anchoredPosition set since the last layout: it wins over the Transform
    std::uint32_t canvasNode_ = 0;  // its place in its canvas's nodes, when they are current
    ScrollRect* driver_ = nullptr;  // the scroll view that moves this content, during a canvas pass
    std::uint64_t driverPass_ = 0;
};

}  // namespace ts
