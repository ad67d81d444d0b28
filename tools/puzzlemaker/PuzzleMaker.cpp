#include "puzzlemaker/PuzzleMaker.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "puzzlemaker/ConvexGeometry.h"
#include "puzzlemaker/Picture.h"
#include "puzzlemaker/SeededRandom.h"

namespace ts::maker {

namespace {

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
// Radius, in seed grid cells, of the first disc of neighbours a cell is cut by: most cells reach about
// one cell from their seed and need the seeds up to twice that.
constexpr double kFirstNeighbourDisc = 3;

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

// Seeds bucketed on a grid of square cells over the picture, so that the seeds near a point are found
// among a few cells instead of among all of them. It holds indices into a seed list that the caller
// owns and keeps in place while the grid is in use. Its answers are exactly those of a look at every
// seed: the same nearest seed, ties to the lower index, the same distances to the bit.
class SeedGrid {
public:
    // About one seed per cell where `seedCount` seeds spread over `area` square pixels of the picture,
    // with no more cells than a few per seed however little of the picture that area is.
    SeedGrid(double width, double height, double area, std::size_t seedCount) {
        assert(seedCount < static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
               "SeedGrid keeps seed indices in 32 bits");
        const double seeds = static_cast<double>(std::max<std::size_t>(seedCount, 1));
        side = std::max(1.0, std::sqrt(area / seeds));
        const double cellsAtMost = 4 * seeds + 16;
        if (std::ceil(width / side) * std::ceil(height / side) > cellsAtMost) {
            side = std::sqrt(width * height / cellsAtMost) * 1.01;
            while (std::ceil(width / side) * std::ceil(height / side) > cellsAtMost) side *= 1.1;
        }
        columns = std::max(1, static_cast<int>(std::ceil(width / side)));
        rows = std::max(1, static_cast<int>(std::ceil(height / side)));
        head.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), kNone);
        next.reserve(seedCount);
    }

    // Empties every cell and keeps the layout.
    void Clear() {
        std::fill(head.begin(), head.end(), kNone);
        next.clear();
    }

    // Seeds are added in index order: 0, 1, 2, ... since the last Clear.
    void Add(Point p) {
        const std::size_t cell = Cell(Column(p.x), Row(p.y));
        next.push_back(head[cell]);
        head[cell] = static_cast<std::int32_t>(next.size() - 1);
    }

    std::size_t Size() const { return next.size(); }
    double Side() const { return side; }

    // Index of the seed nearest to p, ties to the lower index; the grid must hold a seed. Looks at rings
    // of cells around p's own until the next ring lies wholly farther away than the nearest found.
    std::size_t Nearest(const std::vector<Point>& seeds, Point p) const {
        assert(!next.empty() && "SeedGrid::Nearest needs a seed");
        const int column = Column(p.x), row = Row(p.y);
        const int lastRing = std::max(std::max(column, columns - 1 - column), std::max(row, rows - 1 - row));
        std::size_t best = seeds.size();
        double bestDistance = std::numeric_limits<double>::infinity();
        auto visit = [&](int x, int y) {
            for (std::int32_t j = head[Cell(x, y)]; j != kNone; j = next[static_cast<std::size_t>(j)]) {
                const auto index = static_cast<std::size_t>(j);
                const double d = Distance2(seeds[index], p);
                if (d < bestDistance || (d == bestDistance && index < best)) {
                    bestDistance = d;
                    best = index;
                }
            }
        };
        for (int ring = 0; ring <= lastRing; ++ring) {
            // A seed in ring r is more than r - 1 cells away along x or y. The margin covers the
            // rounding of cell lookups and distances: a seed as near as the best is never skipped, so
            // ties go to the lower index as they would among all seeds.
            const double gap = (ring - 1) * side - kLookupMargin;
            if (gap > 0 && gap * gap > bestDistance) break;
            VisitRing(column, row, ring, visit);
        }
        return best;
    }

    // Calls visit(j) for every seed j within `reach` of p along both x and y, and for some a little
    // farther; each once.
    template <typename Visit>
    void VisitNear(Point p, double reach, Visit visit) const {
        const int x0 = std::max(0, Column(p.x - reach) - 1),
                  x1 = std::min(columns - 1, Column(p.x + reach) + 1);
        const int y0 = std::max(0, Row(p.y - reach) - 1), y1 = std::min(rows - 1, Row(p.y + reach) + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                for (std::int32_t j = head[Cell(x, y)]; j != kNone; j = next[static_cast<std::size_t>(j)]) {
                    visit(static_cast<std::size_t>(j));
                }
            }
        }
    }

private:
    static constexpr std::int32_t kNone = -1;
    static constexpr double kLookupMargin = 1e-6;  // pixels

    // Points off the picture (a jittered seed at its rim) belong to the nearest rim cell.
    int Column(double x) const {
        return static_cast<int>(std::clamp(std::floor(x / side), 0.0, static_cast<double>(columns - 1)));
    }
    int Row(double y) const {
        return static_cast<int>(std::clamp(std::floor(y / side), 0.0, static_cast<double>(rows - 1)));
    }
    std::size_t Cell(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x);
    }

    // The cells at Chebyshev distance `ring` from (column, row) that lie on the grid.
    template <typename Visit>
    void VisitRing(int column, int row, int ring, Visit& visit) const {
        if (ring == 0) {
            visit(column, row);
            return;
        }
        const int x0 = std::max(0, column - ring), x1 = std::min(columns - 1, column + ring);
        for (const int y : {row - ring, row + ring}) {
            if (y < 0 || y >= rows) continue;
            for (int x = x0; x <= x1; ++x) visit(x, y);
        }
        const int y0 = std::max(0, row - ring + 1), y1 = std::min(rows - 1, row + ring - 1);
        for (const int x : {column - ring, column + ring}) {
            if (x < 0 || x >= columns) continue;
            for (int y = y0; y <= y1; ++y) visit(x, y);
        }
    }

    double side = 1;  // pixels
    int columns = 1;
    int rows = 1;
    std::vector<std::int32_t> head;  // per cell, the last seed added to it, or kNone
    std::vector<std::int32_t> next;  // per seed, the seed added before it to the same cell, or kNone
};

// Picks `count` distinct samples spread evenly over the opaque area: best-candidate placement, then a
// few relaxation rounds in which each seed moves to the sample of its own share nearest that share's
// centroid. Seeds therefore always sit on distinct opaque pixels. `grid`, when given, is empty and
// answers the nearest-seed questions; without it every seed is looked at.
std::vector<Point> PlaceSeeds(const std::vector<Point>& samples, std::size_t count, SeedGrid* grid,
                              SeededRandom& random) {
    assert(count >= 1 && count <= samples.size());
    assert((!grid || grid->Size() == 0) && "PlaceSeeds fills the grid itself");
    const auto sampleCount = static_cast<std::uint32_t>(samples.size());
    std::vector<std::uint8_t> used(samples.size(), 0);
    std::vector<std::size_t> chosen;
    std::vector<Point> seeds;
    chosen.reserve(count);
    seeds.reserve(count);
    auto nearest = [&](Point p) { return grid ? grid->Nearest(seeds, p) : NearestSeed(seeds, p); };
    auto take = [&](std::uint32_t index) {
        used[index] = 1;
        chosen.push_back(index);
        seeds.push_back(samples[index]);
        if (grid) grid->Add(samples[index]);
    };

    auto takeUnused = [&](std::uint32_t index) {
        while (used[index]) index = (index + 1) % sampleCount;
        return index;
    };
    take(random.Below(sampleCount));
    while (seeds.size() < count) {
        std::uint32_t best = 0;
        double bestDistance = -1;
        for (int c = 0; c < kCandidatesPerSeed; ++c) {
            const std::uint32_t candidate = takeUnused(random.Below(sampleCount));
            const double d = Distance2(seeds[nearest(samples[candidate])], samples[candidate]);
            if (d > bestDistance) {
                bestDistance = d;
                best = candidate;
            }
        }
        take(best);
    }

    std::vector<std::size_t> owner(samples.size());
    std::vector<double> sumX(count), sumY(count);
    std::vector<std::size_t> members(count);
    for (int round = 0; round < kRelaxRounds; ++round) {
        if (grid && round > 0) {
            grid->Clear();
            for (const Point& seed : seeds) grid->Add(seed);
        }
        std::fill(sumX.begin(), sumX.end(), 0.0);
        std::fill(sumY.begin(), sumY.end(), 0.0);
        std::fill(members.begin(), members.end(), 0);
        for (std::size_t s = 0; s < samples.size(); ++s) {
            const std::size_t o = nearest(samples[s]);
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

// Another seed as a cell sees it: how far, squared, and which.
struct Neighbour {
    double distance2 = 0;
    std::size_t index = 0;
};

// The Voronoi cell of seeds[i], clipped to the picture rectangle. The other seeds cut it nearest first,
// ties to the lower index, until the next one lies more than twice the cell's reach away and so can
// no longer cut it. `grid`, when given, holds all the seeds and finds those near enough; without it
// every seed is sorted by distance.
Polygon VoronoiCell(const std::vector<Point>& seeds, std::size_t i, double width, double height,
                    const SeedGrid* grid, std::vector<Neighbour>& order, Polygon& scratch) {
    const Point s = seeds[i];
    // Corners in the order that is counter-clockwise for the viewer (x right, y up).
    Polygon cell{{0, 0}, {0, height}, {width, height}, {width, 0}};
    double reach2 = 0;
    for (const Point& v : cell) reach2 = std::max(reach2, Distance2(v, s));
    // Cuts by one neighbour; false when it lies too far to cut the cell, and so does every later one.
    auto cutBy = [&](const Neighbour& n) {
        if (n.index == i) return true;
        if (n.distance2 > 4 * reach2) return false;
        // Keep the points nearer to s than to seeds[j]: (t - s) . q <= (|t|^2 - |s|^2) / 2.
        const Point t = seeds[n.index];
        const double a = t.x - s.x, b = t.y - s.y;
        const double c = a * s.x + b * s.y + n.distance2 / 2;
        ClipHalfPlane(cell, a, b, c, scratch);
        std::swap(cell, scratch);
        reach2 = 0;
        for (const Point& v : cell) reach2 = std::max(reach2, Distance2(v, s));
        return true;
    };
    const auto nearerFirst = [](const Neighbour& a, const Neighbour& b) {
        return a.distance2 != b.distance2 ? a.distance2 < b.distance2 : a.index < b.index;
    };

    if (!grid) {
        order.clear();
        for (std::size_t j = 0; j < seeds.size(); ++j) order.push_back({Distance2(seeds[j], s), j});
        std::sort(order.begin(), order.end(), nearerFirst);
        for (const Neighbour& n : order) {
            if (!cutBy(n)) break;
        }
        return cell;
    }
    // Disc by doubling disc around s: every seed of a disc comes before the seeds beyond it in the
    // order above, so cutting disc by disc makes the same cuts in the same order. The cuts soon shrink
    // the cell, so the last disc is the first to reach twice the cell's reach, or to hold every seed.
    // Within a disc the seeds come off a heap, nearest first: the cell is mostly done after a few.
    const auto fartherFirst = [&](const Neighbour& a, const Neighbour& b) { return nearerFirst(b, a); };
    double inner2 = -1;  // squared radius of the discs already cut by
    double radius = kFirstNeighbourDisc * grid->Side();
    std::size_t gathered = 0;
    for (;;) {
        const double outer2 = radius * radius;
        order.clear();
        grid->VisitNear(s, radius, [&](std::size_t j) {
            const double d2 = Distance2(seeds[j], s);
            if (d2 > inner2 && d2 <= outer2) order.push_back({d2, j});
        });
        gathered += order.size();
        std::make_heap(order.begin(), order.end(), fartherFirst);
        for (auto end = order.end(); end != order.begin(); --end) {
            std::pop_heap(order.begin(), end, fartherFirst);
            if (!cutBy(end[-1])) return cell;
        }
        if (outer2 >= 4 * reach2 || gathered == seeds.size()) return cell;
        inner2 = outer2;
        radius *= 2;
    }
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

    // One grid, laid out for the opaque area, serves seed placement and then the cells.
    std::optional<SeedGrid> grid;
    if (!settings.searchEverySeed)
        grid.emplace(picture.width, picture.height, static_cast<double>(mask.Count()), wanted);
    SeedGrid* const lookup = grid ? &*grid : nullptr;

    SeededRandom random(settings.seed);
    std::vector<Point> seeds = PlaceSeeds(samples, wanted, lookup, random);
    std::vector<Point> seedPixels = seeds;  // the opaque pixel centre each seed sits on
    for (Point& s : seeds) {
        s.x += random.Range(-kSeedJitter, kSeedJitter);
        s.y += random.Range(-kSeedJitter, kSeedJitter);
    }
    if (lookup) {
        lookup->Clear();
        for (const Point& s : seeds) lookup->Add(s);
    }

    PuzzleModel model;
    model.name = std::move(name);
    model.size = settings.size;
    model.pictureWidth = picture.width;
    model.pictureHeight = picture.height;
    const double scale = settings.size / std::max(picture.width, picture.height);
    std::vector<Neighbour> order;
    Polygon scratch;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const Polygon cell = VoronoiCell(seeds, i, picture.width, picture.height, lookup, order, scratch);
        const Polygon piece = TrimToOpaque(cell, seeds[i], mask, scratch);
        // By construction the seed's own opaque pixel centre lies in the piece; a piece that lost it
        // to rounding would cover no opaque pixel for sure, so it is left out.
        if (piece.size() < 3 || !Contains(piece, seedPixels[i])) continue;
        model.pieces.push_back(ToModelPiece(piece, picture, scale));
    }
    return {std::move(model), {}};
}

}  // namespace ts::maker
