/*
 * Cuts convex polygons by half-planes in doubles and finds hulls of grid points in exact integers.
 * The puzzle maker clips a cell once per neighbour and once per hull edge, swapping input and
 * output buffers between cuts, and tidies it after the last one. The functions share no state.
 */
#include "puzzlemaker/ConvexGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ts::maker {

double Distance2(Point a, Point b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

void ClipHalfPlane(const Polygon& in, double a, double b, double c, Polygon& out) {
    // `out` is emptied before `in` is read, so the two must be different vectors.
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = in[i];
        const Point q = in[(i + 1) % n];
        const double dp = a * p.x + b * p.y - c;
        const double dq = a * q.x + b * q.y - c;
        if (dp <= 0) out.push_back(p);
        // Both signs are strict: a corner exactly on the line was already kept above and must not
        // be added twice.
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            // Opposite signs keep the divisor nonzero; dp = -1 and dq = 3 give t = 0.25.
            const double t = dp / (dp - dq);
            out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
        }
    }
}

void TidyPolygon(Polygon& polygon) {
    bool changed = true;
    while (changed && polygon.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < polygon.size() && polygon.size() >= 3; ++i) {
            const std::size_t n = polygon.size();
            const Point prev = polygon[(i + n - 1) % n];
            const Point here = polygon[i];
            const Point next = polygon[(i + 1) % n];
            const double cross =
                (here.x - prev.x) * (next.y - prev.y) - (here.y - prev.y) * (next.x - prev.x);
            if (Distance2(prev, here) < 1e-18 || std::abs(cross) < 1e-12) {
                polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // At i = 0 this wraps, and ++i brings it back to 0, so the corner that moved into
                // the gap is tested next.
                --i;
            }
        }
    }
    if (polygon.size() < 3) polygon.clear();
}

std::int64_t Cross(GridPoint o, GridPoint a, GridPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<GridPoint> ConvexHull(std::vector<GridPoint>& points) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    std::vector<GridPoint> hull(points.size() * 2);
    std::size_t k = 0;
    for (const GridPoint& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The last point already ends the first chain; `lower` stops the way back from popping into
    // that chain.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        const GridPoint p = points[i];
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The way back ends by pushing points[0] again, so that repeat is dropped.
    hull.resize(k - 1);
    return hull;
}

bool Contains(const Polygon& polygon, Point p) {
    // Convex, either turning: p is inside when it is on the same side of every edge.
    bool negative = false, positive = false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        negative = negative || cross < 0;
        positive = positive || cross > 0;
    }
    // An empty polygon sets neither flag and gives true, so check its size first.
    return !(negative && positive);
}

}  // namespace ts::maker
