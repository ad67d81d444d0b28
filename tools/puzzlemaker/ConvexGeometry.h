#pragma once
// The plane geometry the puzzle maker cuts pieces with: convex polygons in picture pixels, clipped by
// half-planes and tidied, and the exact convex hull of integer points.
//
// Coordinates are picture pixels: x to the right, y downward, pixel (i, j) covering [i, i + 1] x
// [j, j + 1] with its centre at (i + 0.5, j + 0.5).
#include <cstdint>
#include <vector>

namespace ts::maker {

struct Point {
    double x = 0;
    double y = 0;
};

using Polygon = std::vector<Point>;

double Distance2(Point a, Point b);

// The part of a convex polygon where a * x + b * y <= c. Sutherland-Hodgman against one line.
void ClipHalfPlane(const Polygon& in, double a, double b, double c, Polygon& out);

// Drops repeated corners and corners on a straight run; what is left is a proper convex polygon or
// has fewer than three corners.
void TidyPolygon(Polygon& polygon);

// Whether `p` lies in the convex `polygon` (either turning), edges included.
bool Contains(const Polygon& polygon, Point p);

// Convex hull of integer points (Andrew's monotone chain), exact in 64-bit integers. The corners come
// in the order for which every inside point q has Cross(a, b, q) >= 0 along each edge a -> b.
struct GridPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator<(const GridPoint& other) const { return x != other.x ? x < other.x : y < other.y; }
    bool operator==(const GridPoint& other) const = default;
};

std::int64_t Cross(GridPoint o, GridPoint a, GridPoint b);

// Sorts `points` and drops repeats; fewer than three distinct points come back as they are.
std::vector<GridPoint> ConvexHull(std::vector<GridPoint>& points);

}  // namespace ts::maker
