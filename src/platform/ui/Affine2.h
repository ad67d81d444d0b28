#pragma once
// A 2D affine map, the UI's placement maths: a point p goes to origin + x * p.x + y * p.y. Each laid-out
// element keeps one from its own units (relative to its pivot) to screen pixels.
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/UiRect.h"

namespace ts {

struct Affine2 {
    Vec2 x{1, 0};       // image of the unit x step
    Vec2 y{0, 1};       // image of the unit y step
    Vec2 origin{0, 0};  // image of (0, 0)

    Vec2 Apply(Vec2 p) const { return origin + x * p.x + y * p.y; }
    Vec2 ApplyLinear(Vec2 v) const { return x * v.x + y * v.y; }
    // The smallest upright rectangle holding `r` mapped.
    UiRect Bounds(const UiRect& r) const {
        return UiRect::Bounds(Apply(r.Min()), Apply({r.x + r.width, r.y}), Apply(r.Max()),
                              Apply({r.x, r.y + r.height}));
    }

    // The map that applies `inner` first, then `outer`.
    friend Affine2 operator*(const Affine2& outer, const Affine2& inner) {
        return {outer.ApplyLinear(inner.x), outer.ApplyLinear(inner.y), outer.Apply(inner.origin)};
    }

    float Determinant() const { return x.x * y.y - y.x * x.y; }
    // The inverse map; false (and `out` untouched) when the map squashes the plane (a zero scale).
    bool Invert(Affine2& out) const {
        const float det = Determinant();
        if (std::abs(det) < 1e-12f) return false;
        const float inv = 1.0f / det;
        Affine2 r;
        r.x = Vec2(y.y, -x.y) * inv;
        r.y = Vec2(-y.x, x.x) * inv;
        r.origin = -(r.x * origin.x + r.y * origin.y);
        out = r;
        return true;
    }
    // True when the map neither turns nor shears: x stays horizontal and y vertical.
    bool AxisAligned() const { return x.y == 0 && y.x == 0; }
};

}  // namespace ts
