// Pieces reach a little past their outlines, so that neighbours of the solved picture overlap instead
// of leaving a sliver between them.
#include <gtest/gtest.h>

#include <cmath>

#include "PuzzleTestKit.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "puzzle/PieceOverlap.h"

namespace ts::puzzletest {
namespace {

// A square of side 2 around the origin, with the picture's quarter (0.5, 0.5)..(1, 1) on it, fanned
// from its first corner; turned clockwise when `clockwise`.
Mesh Square(bool clockwise = false) {
    Mesh square;
    square.positions = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.5f}, {-1, 1, 0.5f}};
    square.uvs = {{0.5f, 1}, {1, 1}, {1, 0.5f}, {0.5f, 0.5f}};
    square.indices = clockwise ? std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}
                               : std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3};
    return square;
}

TEST(PieceOverlap, EveryEdgeMovesOutByTheMarginAndThePictureFollows) {
    for (const bool clockwise : {false, true}) {
        const Mesh square = Square(clockwise);
        const auto widened = WidenedPiece(square, 0.1f);
        ASSERT_NE(widened, nullptr);
        const Vec3 corners[] = {
            {-1.1f, -1.1f, 0.5f}, {1.1f, -1.1f, 0.5f}, {1.1f, 1.1f, 0.5f}, {-1.1f, 1.1f, 0.5f}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(glm::length(widened->positions[i] - corners[i]), 0, 1e-6f) << i;
            // The picture spans 0.25 per unit of position: the corners show 0.025 more of it.
            const Vec2 expected =
                square.uvs[i] + (Vec2(corners[i]) - Vec2(square.positions[i])) * Vec2(0.25f, -0.25f);
            EXPECT_NEAR(widened->uvs[i].x, expected.x, 1e-6f) << i;
            EXPECT_NEAR(widened->uvs[i].y, expected.y, 1e-6f) << i;
        }
        EXPECT_EQ(widened->indices, square.indices);
        EXPECT_FLOAT_EQ(square.positions[0].x, -1) << "the piece itself is left as it was";
    }
}

TEST(PieceOverlap, ACornerOnAStraightEdgeMovesStraightOutAndASharpOneAtMostFourMargins) {
    Mesh sliver;
    // A long thin triangle, its tip at (10, 0), with a corner (0, 0) halfway along its base.
    sliver.positions = {{0, -1, 0}, {10, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    sliver.uvs = {{0, 0}, {1, 0}, {0, 1}, {0, 0.5f}};
    sliver.indices = {3, 0, 1, 3, 1, 2};
    const auto widened = WidenedPiece(sliver, 0.1f);
    ASSERT_NE(widened, nullptr);
    EXPECT_NEAR(widened->positions[3].x, -0.1f, 1e-6f);
    EXPECT_NEAR(widened->positions[3].y, 0, 1e-6f);
    const Vec3 tip = widened->positions[1] - sliver.positions[1];
    EXPECT_NEAR(glm::length(tip), 0.4f, 1e-5f) << "the tip's mitre would reach 2 units";
    EXPECT_GT(tip.x, 0.39f);
}

TEST(PieceOverlap, PiecesThatAreNotFlatOrHaveNoAreaAreLeftAsTheyAre) {
    Mesh bent = Square();
    bent.positions[2].z = 0.6f;
    EXPECT_EQ(WidenedPiece(bent, 0.1f), nullptr);
    Mesh line = Square();
    for (Vec3& p : line.positions) p.y = 0;
    EXPECT_EQ(WidenedPiece(line, 0.1f), nullptr);
    Mesh stray = Square();
    stray.indices.back() = 7;
    EXPECT_EQ(WidenedPiece(stray, 0.1f), nullptr);
    Mesh bare = Square();
    bare.uvs.clear();
    EXPECT_EQ(WidenedPiece(bare, 0.1f), nullptr);
    EXPECT_EQ(WidenedPiece(Mesh{}, 0.1f), nullptr);
}

using PuzzlePieces = PuzzleFixture;

TEST_F(PuzzlePieces, EachPieceOfABodyReachesPastItsOutlineAndItsModelStaysAsItWas) {
    const std::vector<TestPiece> pieces = {{.name = "a", .centre = {-0.25f, 0, 0}},
                                           {.name = "b", .centre = {0.25f, 0, 0}}};
    for (int visit = 0; visit < 2; ++visit) {
        PuzzleObject& body = Create(3, pieces);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto* renderer = body.Items()[i]->Object().Child(0).GetComponent<MeshRenderer>();
            ASSERT_TRUE(renderer && renderer->mesh);
            const Bounds box = renderer->mesh->LocalBounds();
            EXPECT_NEAR(box.min.x, -0.25f - kPieceOverlap, 1e-6f) << "visit " << visit << " piece " << i;
            EXPECT_NEAR(box.max.y, 0.25f + kPieceOverlap, 1e-6f) << "visit " << visit << " piece " << i;
        }
        // The holders stand at the pieces' own centres, as without the overlap.
        EXPECT_FLOAT_EQ(body.Items()[1]->Object().GetTransform().LocalPosition().x, 0.25f);
    }
}

}  // namespace
}  // namespace ts::puzzletest
