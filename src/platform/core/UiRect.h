#pragma once
// The rectangles the UI, the text layout and the sprite batch share: an area, a clip in whole pixels
// and the part of a picture a quad shows. Pure data, no GPU.
#include <algorithm>

#include "platform/core/Math.h"

namespace ts {

// An axis-aligned rectangle: (x, y) is its bottom-left corner, y up. Its units are those of the space
// it lives in (an element's own units, canvas units or screen pixels; each use says which).
struct UiRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges belong to the rectangle.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool Overlaps(const UiRect& o) const {
        return x <= o.x + o.width && o.x <= x + width && y <= o.y + o.height && o.y <= y + height;
    }

    static UiRect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    // The smallest rectangle holding the four points.
    static UiRect Bounds(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
        const Vec2 lo = glm::min(glm::min(a, b), glm::min(c, d));
        const Vec2 hi = glm::max(glm::max(a, b), glm::max(c, d));
        return FromMinMax(lo, hi);
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// A clip rectangle in whole pixels (bottom-left origin). `active` false: no clipping.
struct UiClip {
    bool active = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Edges belong to the clip.
    bool Contains(Vec2 p) const {
        return !active || (p.x >= static_cast<float>(x) && p.x <= static_cast<float>(x + width) &&
                           p.y >= static_cast<float>(y) && p.y <= static_cast<float>(y + height));
    }
    friend bool operator==(const UiClip&, const UiClip&) = default;
};

// A rectangle of texture coordinates: (u0, v0) is its top-left corner in the picture, (u1, v1) its
// bottom-right, with (0, 0) the picture's top-left corner. The default is the whole picture.
struct UvRect {
    float u0 = 0;
    float v0 = 0;
    float u1 = 1;
    float v1 = 1;
    friend bool operator==(const UvRect&, const UvRect&) = default;
};

}  // namespace ts
