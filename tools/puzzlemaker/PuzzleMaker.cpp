#include "puzzlemaker/PuzzleMaker.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "puzzlemaker/Picture.h"
#include "puzzlemaker/SeededRandom.h"

namespace ts::maker {

namespace {

// All geometry below is in picture pixels: x to the right, y downward, pixel (i, j) covering
// [i, i + 1] x [j, j + 1] with its centre at (i + 0.5, j + 0.5).
struct Point {
    double x = 0;
    double y = 0;
};

using Polygon = std::vector<Point>;

// Seed placement works on a grid of sample pixels no finer than this many per side; the cells
// themselves are cut at full resolution.
constexpr int kSampleGridSide = 256;
// Opaque samples wanted per seed before the sample grid is considered fine enough.
constexpr int kSamplesPerSeed = 8;
// Candidates drawn for each new seed; the one farthest from the seeds so far wins.
constexpr int kCandidatesPerSeed = 16;
// Relaxation rounds that move every seed towards the middle of its share of the opaque samples.
constexpr int kRelaxRounds = 4;
// Seeds move off their pixel centre by up to this much in x and y, so that no cell edge runs through
// pixel centres in lockstep. Below half a pixel's half-diagonal keeps every seed's own pixel centre
// inside its cell (other seeds sit on other pixels, at least 1 - 0.36 pixels from that centre).
constexpr double kSeedJitter = 0.25;
// A pixel's square can touch a cell only if its centre lies within half a diagonal of it.
constexpr double kHalfDiagonal = 0.70711;

double Distance2(Point a, Point b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The part of a convex polygon where a * x + b * y <= c. Sutherland-Hodgman against one line.
void ClipHalfPlane(const Polygon& in, double a, double b, double c, Polygon& out) {
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = in[i];
        const Point q = in[(i + 1) % n];
        const double dp = a * p.x + b * p.y - c;
        const double dq = a * q.x + b * q.y - c;
        if (dp <= 0) out.push_back(p);
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            const double t = dp / (dp - dq);
            out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
        }
    }
}

// Drops repeated corners and corners on a straight run; what is left is a proper convex polygon or
// has fewer than three corners.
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
                --i;
            }
        }
    }
    if (polygon.size() < 3) polygon.clear();
}

// Convex hull of integer points (Andrew's monotone chain), exact in 64-bit integers. The corners come
// in the order for which every inside point q has Cross(a, b, q) >= 0 along each edge a -> b.
struct GridPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator<(const GridPoint& other) const { return x != other.x ? x < other.x : y < other.y; }
    bool operator==(const GridPoint& other) const = default;
};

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
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        const GridPoint p = points[i];
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    hull.resize(k - 1);
    return hull;
}

// The opaque-pixel mask and the pixel samples that seed placement works on.
class OpaqueMask {
public:
    explicit OpaqueMask(const Picture& picture) : width(picture.width), height(picture.height) {
        opaque.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool on = picture.Alpha(x, y) > kOpaqueAlpha;
                opaque[Index(x, y)] = on;
                count += on ? 1 : 0;
            }
        }
    }

    bool At(int x, int y) const { return opaque[Index(x, y)] != 0; }
    std::size_t Count() const { return count; }

    // Opaque pixels on a grid of the given stride, each at its pixel centre.
    std::vector<Point> Samples(int stride) const {
        std::vector<Point> samples;
        const int offset = stride / 2;
        for (int y = offset; y < height; y += stride) {
            for (int x = offset; x < width; x += stride) {
                if (At(x, y)) samples.push_back({x + 0.5, y + 0.5});
            }
        }
        return samples;
    }

    const int width;
    const int height;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }

    std::vector<std::uint8_t> opaque;
    std::size_t count = 0;
};

// Index of the seed nearest to p; ties go to the lower index.
std::size_t NearestSeed(const std::vector<Point>& seeds, Point p) {
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const double d = Distance2(seeds[i], p);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Picks `count` distinct samples spread evenly over the opaque area: best-candidate placement, then a
// few relaxation rounds in which each seed moves to the sample of its own share nearest that share's
// centroid. Seeds therefore always sit on distinct opaque pixels.
std::vector<Point> PlaceSeeds(const std::vector<Point>& samples, std::size_t count, SeededRandom& random) {
    assert(count >= 1 && count <= samples.size());
    const auto sampleCount = static_cast<std::uint32_t>(samples.size());
    std::vector<std::uint8_t> used(samples.size(), 0);
    std::vector<std::size_t> chosen;
    std::vector<Point> seeds;
    chosen.reserve(count);
    seeds.reserve(count);

    auto takeUnused = [&](std::uint32_t index) {
        while (used[index]) index = (index + 1) % sampleCount;
        return index;
    };
    const std::uint32_t first = random.Below(sampleCount);
    used[first] = 1;
    chosen.push_back(first);
    seeds.push_back(samples[first]);
    while (seeds.size() < count) {
        std::uint32_t best = 0;
        double bestDistance = -1;
        for (int c = 0; c < kCandidatesPerSeed; ++c) {
            const std::uint32_t candidate = takeUnused(random.Below(sampleCount));
            const double d = Distance2(seeds[NearestSeed(seeds, samples[candidate])], samples[candidate]);
            if (d > bestDistance) {
                bestDistance = d;
                best = candidate;
            }
        }
        used[best] = 1;
        chosen.push_back(best);
        seeds.push_back(samples[best]);
    }

    std::vector<std::size_t> owner(samples.size());
    std::vector<double> sumX(count), sumY(count);
    std::vector<std::size_t> members(count);
    for (int round = 0; round < kRelaxRounds; ++round) {
        std::fill(sumX.begin(), sumX.end(), 0.0);
        std::fill(sumY.begin(), sumY.end(), 0.0);
        std::fill(members.begin(), members.end(), 0);
        for (std::size_t s = 0; s < samples.size(); ++s) {
            const std::size_t o = NearestSeed(seeds, samples[s]);
            owner[s] = o;
            sumX[o] += samples[s].x;
            sumY[o] += samples[s].y;
            ++members[o];
        }
        std::vector<double> bestDistance(count, std::numeric_limits<double>::infinity());
        for (std::size_t s = 0; s < samples.size(); ++s) {
            const std::size_t o = owner[s];
            const Point centroid{sumX[o] / static_cast<double>(members[o]),
                                 sumY[o] / static_cast<double>(members[o])};
            const double d = Distance2(samples[s], centroid);
            if (d < bestDistance[o]) {
                bestDistance[o] = d;
                chosen[o] = s;
            }
        }
        // A seed's own sample is always in its share, so every seed has a share and stays distinct.
        for (std::size_t i = 0; i < count; ++i) seeds[i] = samples[chosen[i]];
    }
    return seeds;
}

// The Voronoi cell of seeds[i], clipped to the picture rectangle.
Polygon VoronoiCell(const std::vector<Point>& seeds, std::size_t i, double width, double height,
                    std::vector<std::size_t>& order, Polygon& scratch) {
    const Point s = seeds[i];
    // Corners in the order that is counter-clockwise for the viewer (x right, y up).
    Polygon cell{{0, 0}, {0, height}, {width, height}, {width, 0}};
    order.resize(seeds.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double da = Distance2(seeds[a], s), db = Distance2(seeds[b], s);
        return da != db ? da < db : a < b;
    });
    double reach2 = 0;
    for (const Point& v : cell) reach2 = std::max(reach2, Distance2(v, s));
    for (const std::size_t j : order) {
        if (j == i) continue;
        const double d2 = Distance2(seeds[j], s);
        if (d2 > 4 * reach2) break;  // this seed and every farther one are too far to cut the cell
        // Keep the points nearer to s than to seeds[j]: (t - s) . q <= (|t|^2 - |s|^2) / 2.
        const double a = seeds[j].x - s.x, b = seeds[j].y - s.y;
        const double c = a * s.x + b * s.y + d2 / 2;
        ClipHalfPlane(cell, a, b, c, scratch);
        std::swap(cell, scratch);
        reach2 = 0;
        for (const Point& v : cell) reach2 = std::max(reach2, Distance2(v, s));
    }
    return cell;
}

// Trims a cell to the convex hull of the opaque pixel squares that may touch it. Any point of an opaque
// pixel lies in some cell, that pixel is among the cell's touching pixels, so the point survives the
// trim: the trimmed pieces still cover every opaque pixel whole.
Polygon TrimToOpaque(const Polygon& cell, Point inside, const OpaqueMask& mask, Polygon& scratch) {
    struct Edge {
        double nx, ny, px, py;  // outward unit normal and a point on the edge
    };
    std::vector<Edge> edges;
    double minY = std::numeric_limits<double>::infinity(), maxY = -minY;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const Point p = cell[i], q = cell[(i + 1) % cell.size()];
        double nx = q.y - p.y, ny = p.x - q.x;
        const double length = std::hypot(nx, ny);
        if (length == 0) continue;
        nx /= length;
        ny /= length;
        if (nx * (inside.x - p.x) + ny * (inside.y - p.y) > 0) {
            nx = -nx;
            ny = -ny;
        }
        edges.push_back({nx, ny, p.x, p.y});
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }

    std::vector<GridPoint> corners;
    const int rowFirst = std::max(0, static_cast<int>(std::floor(minY - kHalfDiagonal - 0.5)));
    const int rowLast = std::min(mask.height - 1, static_cast<int>(std::ceil(maxY + kHalfDiagonal - 0.5)));
    for (int row = rowFirst; row <= rowLast; ++row) {
        const double cy = row + 0.5;
        // Pixel centres (cx, cy) within kHalfDiagonal of every edge line: an interval of cx.
        double low = -std::numeric_limits<double>::infinity(), high = -low;
        bool empty = false;
        for (const Edge& e : edges) {
            const double rest = kHalfDiagonal - e.ny * (cy - e.py) + e.nx * e.px;  // nx * cx <= rest
            if (e.nx > 1e-12) {
                high = std::min(high, rest / e.nx);
            } else if (e.nx < -1e-12) {
                low = std::max(low, rest / e.nx);
            } else if (e.ny * (cy - e.py) > kHalfDiagonal) {
                empty = true;  // a horizontal edge that the whole row lies beyond
            }
        }
        if (empty || low > high) continue;
        const int first = std::max(0, static_cast<int>(std::ceil(low - 0.5)));
        const int last = std::min(mask.width - 1, static_cast<int>(std::floor(high - 0.5)));
        int left = first;
        while (left <= last && !mask.At(left, row)) ++left;
        if (left > last) continue;
        int right = last;
        while (!mask.At(right, row)) --right;
        corners.push_back({left, row});
        corners.push_back({left, row + 1});
        corners.push_back({right + 1, row});
        corners.push_back({right + 1, row + 1});
    }
    if (corners.empty()) return {};

    const std::vector<GridPoint> hull = ConvexHull(corners);
    Polygon piece = cell;
    for (std::size_t i = 0; i < hull.size() && piece.size() >= 3; ++i) {
        const GridPoint a = hull[i], b = hull[(i + 1) % hull.size()];
        // The hull turns so that its inside has Cross(a, b, q) >= 0.
        const double ex = static_cast<double>(b.x - a.x), ey = static_cast<double>(b.y - a.y);
        const double ax = static_cast<double>(a.x), ay = static_cast<double>(a.y);
        ClipHalfPlane(piece, ey, -ex, ey * ax - ex * ay, scratch);
        std::swap(piece, scratch);
    }
    TidyPolygon(piece);
    return piece;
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
    return !(negative && positive);
}

// Turns a piece polygon in pixels into model space with texture coordinates.
PuzzlePiece ToModelPiece(const Polygon& polygon, const Picture& picture, double scale) {
    const double width = picture.width, height = picture.height;
    std::vector<Point> model(polygon.size());
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    double area2 = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        model[i] = {(polygon[i].x - width / 2) * scale, (height / 2 - polygon[i].y) * scale};
        minX = std::min(minX, model[i].x);
        maxX = std::max(maxX, model[i].x);
        minY = std::min(minY, model[i].y);
        maxY = std::max(maxY, model[i].y);
    }
    for (std::size_t i = 0; i < model.size(); ++i) {
        const Point a = model[i], b = model[(i + 1) % model.size()];
        area2 += a.x * b.y - b.x * a.y;
    }

    PuzzlePiece piece;
    piece.centreX = (minX + maxX) / 2;
    piece.centreY = (minY + maxY) / 2;
    piece.vertices.reserve(polygon.size());
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        // Counter-clockwise for the viewer, whichever way the clipping left the corners.
        const std::size_t i = area2 >= 0 ? k : polygon.size() - 1 - k;
        piece.vertices.push_back(
            {static_cast<float>(model[i].x - piece.centreX), static_cast<float>(model[i].y - piece.centreY),
             static_cast<float>(polygon[i].x / width), static_cast<float>(polygon[i].y / height)});
    }
    for (std::size_t i = 1; i + 1 < piece.vertices.size(); ++i) {
        piece.indices.push_back(0);
        piece.indices.push_back(static_cast<std::uint16_t>(i));
        piece.indices.push_back(static_cast<std::uint16_t>(i + 1));
    }
    return piece;
}

}  // namespace

PuzzleMake PuzzleMaker::Make(const Picture& picture, std::string name) const {
    assert(settings.pieces >= 1 && "PuzzleMaker needs at least one piece");
    assert(settings.size > 0 && "PuzzleMaker needs a positive size");
    assert(picture.width > 0 && picture.height > 0 &&
           picture.rgba.size() == static_cast<std::size_t>(picture.width) * picture.height * 4);

    const OpaqueMask mask(picture);
    if (mask.Count() == 0) return {std::nullopt, "the picture has no opaque pixel to cut into pieces"};
    const std::size_t wanted = std::min(static_cast<std::size_t>(settings.pieces), mask.Count());

    // The coarsest sample grid (at most kSampleGridSide per side) that still gives enough samples.
    int stride = std::max(1, std::max(picture.width, picture.height) / kSampleGridSide);
    std::vector<Point> samples = mask.Samples(stride);
    while (stride > 1 && samples.size() < wanted * kSamplesPerSeed) {
        stride = std::max(1, stride / 2);
        samples = mask.Samples(stride);
    }

    SeededRandom random(settings.seed);
    std::vector<Point> seeds = PlaceSeeds(samples, wanted, random);
    std::vector<Point> seedPixels = seeds;  // the opaque pixel centre each seed sits on
    for (Point& s : seeds) {
        s.x += random.Range(-kSeedJitter, kSeedJitter);
        s.y += random.Range(-kSeedJitter, kSeedJitter);
    }

    PuzzleModel model;
    model.name = std::move(name);
    model.size = settings.size;
    model.pictureWidth = picture.width;
    model.pictureHeight = picture.height;
    const double scale = settings.size / std::max(picture.width, picture.height);
    std::vector<std::size_t> order;
    Polygon scratch;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const Polygon cell = VoronoiCell(seeds, i, picture.width, picture.height, order, scratch);
        const Polygon piece = TrimToOpaque(cell, seeds[i], mask, scratch);
        // By construction the seed's own opaque pixel centre lies in the piece; a piece that lost it
        // to rounding would cover no opaque pixel for sure, so it is left out.
        if (piece.size() < 3 || !Contains(piece, seedPixels[i])) continue;
        model.pieces.push_back(ToModelPiece(piece, picture, scale));
    }
    return {std::move(model), {}};
}

}  // namespace ts::maker
