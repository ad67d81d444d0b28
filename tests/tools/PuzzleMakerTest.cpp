// The cut itself: piece counts, coverage of the picture, texture coordinates, placement, determinism,
// and the seed grid's answers against a look at every seed.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>

#include "MakerTestKit.h"
#include "puzzlemaker/GlbWriter.h"
#include "puzzlemaker/Picture.h"
#include "puzzlemaker/PuzzleMaker.h"

namespace ts::maker {
namespace {

using testkit::LoadedModel;
using testkit::LoadedPiece;

// Cuts, encodes and reads back, so the tests check what a loader gets and not the maker's own
// structures. Failures are recorded with EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value; the caller then goes on with an empty model.
LoadedModel MakeAndLoad(const Picture& picture, PuzzleMakerSettings settings,
                        const std::string& name = "test") {
    const PuzzleMake made = PuzzleMaker(settings).Make(picture, name);
    EXPECT_TRUE(made.model.has_value()) << made.error;
    if (!made.model) return {};
    std::string error;
    const auto loaded = testkit::LoadGlb(EncodeGlb(*made.model), &error);
    EXPECT_TRUE(loaded.has_value()) << error;
    return loaded.value_or(LoadedModel{});
}

bool Opaque(const Picture& picture, int x, int y) {
    // The comparison is strict: a pixel whose alpha equals kOpaqueAlpha counts as background.
    return picture.Alpha(x, y) > kOpaqueAlpha;
}

// Two discs that do not touch, on a wide picture: a shape in parts, and not square.
Picture TwoDiscs() {
    return testkit::MakePicture(96, 48, [](int x, int y) -> testkit::Rgba {
        const auto in = [&](double cx, double cy, double r) {
            return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r;
        };
        // The left disc ends at x = 42 and the right one starts at x = 58, which leaves a
        // transparent gap 16 pixels wide.
        if (in(24, 24, 18) || in(72, 26, 14))
            return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9, 255};
        return {0, 0, 0, 0};
    });
}

TEST(PuzzleMaker, CutsExactlyTheRequestedNumberOfPieces) {
    const Picture disc = testkit::Disc(64, 26);
    // The disc has roughly 2100 opaque pixels, so even 120 pieces are not limited by the number of
    // pixels.
    for (const int pieces : {1, 2, 12, 40, 120}) {
        const LoadedModel model = MakeAndLoad(disc, {.pieces = pieces, .seed = 3});
        EXPECT_EQ(model.pieces.size(), static_cast<std::size_t>(pieces)) << "asked for " << pieces;
    }
    EXPECT_EQ(MakeAndLoad(TwoDiscs(), {.pieces = 30}).pieces.size(), 30u);
}

TEST(PuzzleMaker, PictureWithFewerOpaquePixelsThanPiecesGivesOnePiecePerPixel) {
    const Picture sparse = testkit::MakePicture(16, 16, [](int x, int y) -> testkit::Rgba {
        // Five pixels are lit for twelve requested pieces. Two of them are neighbours and must
        // still become separate pieces, and two sit in picture corners, where a cell meets the
        // rim.
        const bool on = (x == 3 && y == 3) || (x == 4 && y == 3) || (x == 12 && y == 9) ||
                        (x == 0 && y == 15) || (x == 15 && y == 0);
        return {200, 10, 10, static_cast<std::uint8_t>(on ? 255 : 0)};
    });
    EXPECT_EQ(MakeAndLoad(sparse, {.pieces = 12}).pieces.size(), 5u);
}

TEST(PuzzleMaker, PictureWithoutAnOpaquePixelGivesNoModel) {
    const Picture faint = testkit::MakePicture(8, 8, [](int, int) -> testkit::Rgba {
        // Alpha sits exactly on the threshold, so this also pins down that the limit itself is not
        // opaque. The colour is white to show that only alpha decides.
        return {255, 255, 255, kOpaqueAlpha};
    });
    const PuzzleMake made = PuzzleMaker({}).Make(faint, "faint");
    EXPECT_FALSE(made.model.has_value());
    EXPECT_FALSE(made.error.empty());
}

// Every opaque pixel centre lies in exactly one piece, where the texture shows that same pixel; every
// piece covers an opaque pixel; the empty corners belong to no piece.
TEST(PuzzleMaker, PiecesCoverEveryOpaquePixelOnceAndShowItThere) {
    struct Case {
        const char* label;
        Picture picture;
        int pieces;
    };
    const Case cases[] = {{"disc", testkit::Disc(64, 26), 40},
                          {"small disc, many pieces", testkit::Disc(40, 17), 120},
                          {"two discs", TwoDiscs(), 25},
                          {"large disc, seeds placed on a coarser grid", testkit::Disc(600, 250), 60}};
    constexpr double kSlack = 1e-5;  // model units; a pixel here is 0.01 to 0.15 units
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Picture& picture = c.picture;
        const double size = 6.0;
        const LoadedModel model = MakeAndLoad(picture, {.pieces = c.pieces, .seed = 11, .size = size});
        // One count per piece of the opaque pixel centres strictly inside it; it must end above
        // zero for each piece.
        std::vector<int> opaqueInPiece(model.pieces.size(), 0);
        const std::vector<testkit::Bounds> bounds = testkit::PieceBounds(model, kSlack);
        int uncovered = 0, doubled = 0, wrongPixel = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const auto p = testkit::PixelToModel(x + 0.5, y + 0.5, picture.width, picture.height, size);
                // Two counts absorb rounding at shared edges. A centre exactly on the border of
                // two pieces is found loosely in both and strictly in neither, so it is reported
                // neither as uncovered nor as doubled.
                int loose = 0, strict = 0;
                std::optional<std::array<double, 2>> uv;
                for (std::size_t k = 0; k < model.pieces.size(); ++k) {
                    // The box test spares UvAt's walk over all the triangles of a distant piece,
                    // which matters with 360000 pixels and 60 pieces in the largest case.
                    if (!testkit::InBounds(bounds[k], p)) continue;
                    const auto here = testkit::UvAt(model.pieces[k], p, kSlack);
                    if (!here) continue;
                    ++loose;
                    // When several pieces match loosely the last one wins. On a shared border each
                    // of them should show the same pixel, so the choice does not matter.
                    uv = here;
                    // A negative slack shrinks each triangle by itself, so a centre on an edge
                    // between two triangles of one piece is also missed here. That is why coverage
                    // is judged by the loose count.
                    if (testkit::UvAt(model.pieces[k], p, -kSlack)) {
                        ++strict;
                        if (Opaque(picture, x, y)) ++opaqueInPiece[k];
                    }
                }
                // Transparent pixels are not judged here, so a piece may reach past the rim of the
                // shape; only the far corners are checked, further down.
                if (!Opaque(picture, x, y)) continue;
                if (loose == 0) ++uncovered;
                if (strict > 1) ++doubled;
                if (uv) {
                    // Scaling by the picture size gives the pixel: 0.1328125 * 64 = 8.5, which is
                    // column 8. floor sends slightly negative values to -1, where a plain cast
                    // would give 0 and hide the error from the range test.
                    const int u = static_cast<int>(std::floor((*uv)[0] * picture.width));
                    const int v = static_cast<int>(std::floor((*uv)[1] * picture.height));
                    // The range tests come first so that the iterators are formed only for a pixel
                    // inside the picture. All four bytes are compared, and since opaque pixels
                    // differ in colour by position, a shifted texture shows up.
                    const bool same = u >= 0 && v >= 0 && u < picture.width && v < picture.height &&
                                      std::equal(picture.rgba.begin() + (v * picture.width + u) * 4,
                                                 picture.rgba.begin() + (v * picture.width + u) * 4 + 4,
                                                 picture.rgba.begin() + (y * picture.width + x) * 4);
                    if (!same) ++wrongPixel;
                }
            }
        }
        EXPECT_EQ(uncovered, 0) << "opaque pixels outside every piece";
        EXPECT_EQ(doubled, 0) << "opaque pixels inside two pieces";
        EXPECT_EQ(wrongPixel, 0) << "opaque pixels whose piece shows another pixel";
        for (std::size_t k = 0; k < model.pieces.size(); ++k) {
            EXPECT_GT(opaqueInPiece[k], 0) << "piece " << k << " covers no opaque pixel";
        }
        // The top-left and bottom-right pixel centres, which are transparent in all the cases
        // above. Zero slack tests the triangles exactly as they are.
        for (const auto& corner :
             {std::array<double, 2>{0.5, 0.5}, {picture.width - 0.5, picture.height - 0.5}}) {
            const auto p = testkit::PixelToModel(corner[0], corner[1], picture.width, picture.height, size);
            for (const LoadedPiece& piece : model.pieces)
                EXPECT_FALSE(testkit::UvAt(piece, p, 0)) << "corner covered";
        }
    }
}

// Any point of any piece, mapped back to the picture by its position, lands where its texture
// coordinate points.
TEST(PuzzleMaker, TextureCoordinatesMapEveryPointOfAPieceBackToItsPicturePosition) {
    struct Case {
        const char* label;
        Picture picture;
        double size;
    };
    const Case cases[] = {{"disc", testkit::Disc(64, 26), 6.0}, {"two discs, wide", TwoDiscs(), 2.5}};
    std::mt19937 engine(5);
    // The top 24 bits divided by 2^24 give a value in [0, 1). The mt19937 sequence is fixed by the
    // standard while the library's distributions are not, so the sample points are the same on
    // each platform.
    auto unit = [&] { return static_cast<double>(engine() >> 8) / 16777216.0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Picture& picture = c.picture;
        const LoadedModel model = MakeAndLoad(picture, {.pieces = 30, .size = c.size});
        // Model units per pixel, for example 2.5 / 96 or about 0.026 for the two discs.
        const double pixel = c.size / std::max(picture.width, picture.height);
        double worst = 0;
        for (const LoadedPiece& piece : model.pieces) {
            for (std::size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
                for (int sample = 0; sample < 8; ++sample) {
                    double a = unit(), b = unit();
                    // Folds the far half of the unit square back onto the triangle, which keeps
                    // the samples uniform: (0.8, 0.6) becomes (0.2, 0.4), leaving 0.4 for the
                    // first corner. Without it that weight could be negative and the point
                    // outside.
                    if (a + b > 1) a = 1 - a, b = 1 - b;
                    const double w[3] = {1 - a - b, a, b};
                    // The translation is added once, outside the weighted sum, which is right
                    // because the weights add up to 1.
                    double x = piece.translation[0], y = piece.translation[1], u = 0, v = 0;
                    for (int k = 0; k < 3; ++k) {
                        const std::uint32_t i = piece.indices[t + static_cast<std::size_t>(k)];
                        x += w[k] * piece.positions[i][0];
                        y += w[k] * piece.positions[i][1];
                        u += w[k] * piece.uvs[i][0];
                        v += w[k] * piece.uvs[i][1];
                    }
                    // Model position to picture pixels: the picture is centred, y up, longer side = size.
                    const double px = x / pixel + picture.width / 2.0;
                    const double py = picture.height / 2.0 - y / pixel;
                    // Both differences are in pixels, so one limit fits pictures of any model
                    // size. Only the largest is kept, giving one assertion per case instead of one
                    // per sample.
                    worst = std::max(
                        {worst, std::abs(px - u * picture.width), std::abs(py - v * picture.height)});
                }
            }
        }
        EXPECT_LT(worst, 1e-3) << "pixels between a point's position and its texture coordinate";
    }
}

TEST(PuzzleMaker, PictureSpansTheSizeCentredOnTheOriginAlongItsLongerSide) {
    struct Case {
        int width, height;
        double size, halfX, halfY;
    };
    // The longer side spans `size` and the shorter follows in proportion: 20 x 50 at 2.5 gives
    // half extents of 2.5 * 20 / 50 / 2 = 0.5 and 1.25. Square, wide and tall pictures are all
    // tried.
    for (const Case c :
         {Case{32, 32, 6.0, 3.0, 3.0}, Case{64, 32, 6.0, 3.0, 1.5}, Case{20, 50, 2.5, 0.5, 1.25}}) {
        // Every pixel is opaque so that the pieces reach all four borders; a transparent rim would
        // make the extremes fall short of the picture's size.
        const Picture full = testkit::MakePicture(c.width, c.height, [](int, int) -> testkit::Rgba {
            return {1, 2, 3, 255};
        });
        const LoadedModel model = MakeAndLoad(full, {.pieces = 9, .size = c.size});
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const LoadedPiece& piece : model.pieces) {
            for (const auto& p : piece.positions) {
                minX = std::min(minX, p[0] + piece.translation[0]);
                maxX = std::max(maxX, p[0] + piece.translation[0]);
                minY = std::min(minY, p[1] + piece.translation[1]);
                maxY = std::max(maxY, p[1] + piece.translation[1]);
            }
        }
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Testing each side on its own checks the centring too, since a shifted picture would
        // still have the right width and height.
        EXPECT_NEAR(minX, -c.halfX, 1e-5);
        EXPECT_NEAR(maxX, c.halfX, 1e-5);
        EXPECT_NEAR(minY, -c.halfY, 1e-5);
        EXPECT_NEAR(maxY, c.halfY, 1e-5);
    }
}

TEST(PuzzleMaker, SameSeedGivesTheSameBytesAndAnotherSeedAnotherCut) {
    const Picture disc = testkit::Disc(64, 26);
    const auto bytes = [&](std::uint32_t seed) {
        // Each call builds a new PuzzleMaker, so equal output cannot come from state kept in a
        // shared one. Comparing the encoded bytes covers the order of pieces and vertices as well
        // as their shape.
        return EncodeGlb(*PuzzleMaker({.pieces = 20, .seed = seed}).Make(disc, "disc").model);
    };
    EXPECT_EQ(bytes(4), bytes(4));
    // Guards against a maker that ignores its seed, which would pass the line above.
    EXPECT_NE(bytes(4), bytes(5));
}

// The seed grid must change nothing but the time: for shapes that test it (cells reaching far over
// empty background, seeds on a regular lattice where many are equally near, every opaque pixel a seed,
// seeds jittered past the picture's rim, a picture mostly empty, one pixel) the quick cut gives the
// same bytes as the cut that looks at every seed for every question, which is the maker's search as
// the shipped puzzles were cut with.
TEST(PuzzleMaker, SeedGridCutsTheSameBytesAsALookAtEverySeed) {
    std::mt19937 scatter(5);
    // The set drops repeated positions, so the loop ends with exactly 700 different pixels. Their
    // ranges match the 200 x 150 picture that uses them below, and the fixed engine seed repeats
    // the same scatter on each run.
    std::set<std::pair<int, int>> dots;
    while (dots.size() < 700)
        dots.insert({static_cast<int>(scatter() % 200), static_cast<int>(scatter() % 150)});
    // `opaque` decides alpha alone. The colours wrap past 255 and so repeat in wide pictures,
    // which does no harm here because two cuts of the same picture are compared, not pixels with
    // each other.
    const auto shape = [](int width, int height, auto opaque) {
        return testkit::MakePicture(width, height, [&](int x, int y) -> testkit::Rgba {
            return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 77,
                    static_cast<std::uint8_t>(opaque(x, y) ? 255 : 0)};
        });
    };
    struct Case {
        const char* label;
        Picture picture;
        int pieces;
    };
    // Some cases ask for more pieces than there are opaque pixels: 700 dots for 1000 pieces, and
    // one pixel for 3. The few pixels in the large picture are a 6 x 5 block, 30 in all for 20
    // pieces.
    const Case cases[] = {
        {"a disc in one corner of an empty picture",
         shape(400, 400, [](int x, int y) { return std::hypot(x - 70, y - 70) < 60; }), 800},
        {"a ring around an empty middle",
         shape(300, 300,
               [](int x, int y) {
                   const double r = std::hypot(x - 150, y - 150);
                   return r > 70 && r < 140;
               }),
         600},
        {"scattered pixels, fewer than the pieces",
         shape(200, 150,
               [&](int x, int y) {
                   return dots.count({x, y}) > 0;
               }),
         1000},
        {"every pixel opaque: seeds on a lattice, cells on the rim",
         shape(256, 256, [](int, int) { return true; }), 1500},
        {"wide stripes", shape(600, 90, [](int x, int) { return (x / 20) % 3 != 0; }), 500},
        {"thin lines on a grid", shape(320, 320, [](int x, int y) { return x % 40 < 2 || y % 40 < 2; }), 700},
        {"a few pixels in a large picture",
         shape(1500, 1000, [](int x, int y) { return x >= 1400 && y >= 900 && x < 1406 && y < 905; }), 20},
        {"one pixel", shape(1, 1, [](int, int) { return true; }), 3},
    };
    for (const Case& c : cases) {
        // Two seeds per shape, so that agreement does not rest on one lucky placement.
        for (const std::uint32_t seed : {1u, 29u}) {
            SCOPED_TRACE(std::string(c.label) + ", seed " + std::to_string(seed));
            PuzzleMakerSettings settings{.pieces = c.pieces, .seed = seed};
            const PuzzleMake quick = PuzzleMaker(settings).Make(c.picture, "shape");
            // Only this flag changes between the two cuts, so a difference in the bytes can only
            // come from the way seeds are searched.
            settings.searchEverySeed = true;
            const PuzzleMake everySeed = PuzzleMaker(settings).Make(c.picture, "shape");
            // ASSERT leaves the test at once, which is needed because both models are dereferenced
            // below.
            ASSERT_TRUE(quick.model && everySeed.model);
            // Without this, two equally empty models would count as agreement.
            EXPECT_GT(quick.model->pieces.size(), 0u);
            // Comparing inside EXPECT_TRUE reports just that the cuts differ, where EXPECT_EQ
            // would print byte values from both files.
            EXPECT_TRUE(EncodeGlb(*quick.model) == EncodeGlb(*everySeed.model));
        }
    }
}

}  // namespace
}  // namespace ts::maker
