// Gathering a body's pieces into one mesh: indices shift with each piece, every vertex knows its
// piece, and pieces split into draw calls of 256.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/MeshGroupData.h"

namespace ts {
namespace {

// Corners run counter-clockwise from the bottom left. The second texture coordinate runs downward:
// it is 0 at the top edge.
const MeshVertex kQuad[] = {
    {{-1, -1, 0}, {0, 1}}, {{1, -1, 0}, {1, 1}}, {{1, 1, 0}, {1, 0}}, {{-1, 1, 0}, {0, 0}}};
// Two triangles that share the diagonal from corner 0 to corner 2.
const std::uint32_t kQuadIndices[] = {0, 1, 2, 0, 2, 3};
const MeshVertex kTriangle[] = {{{0, 0, 0}, {0, 0}}, {{1, 0, 0}, {1, 0}}, {{0, 1, 0}, {0, 1}}};
const std::uint32_t kTriangleIndices[] = {0, 1, 2};

// Each piece brings 4 vertices and 6 indices, which makes the expected ranges below multiples of
// 6.
MeshGroupData Quads(std::size_t count) {
    MeshGroupData data;
    for (std::size_t i = 0; i < count; ++i) data.AddPiece(kQuad, kQuadIndices);
    return data;
}

TEST(MeshGroupData, PiecesKeepTheirOwnVerticesAndIndices) {
    MeshGroupData data;
    EXPECT_EQ(data.AddPiece(kQuad, kQuadIndices), 0u);
    EXPECT_EQ(data.AddPiece(kTriangle, kTriangleIndices), 1u);
    EXPECT_EQ(data.AddPiece(kQuad, kQuadIndices), 2u);
    ASSERT_EQ(data.PieceCount(), 3u);
    ASSERT_EQ(data.Vertices().size(), 11u);
    const std::vector<std::uint32_t> indices(data.Indices().begin(), data.Indices().end());
    // Each piece's indices are raised by the vertices before it: the triangle by 4, the last quad
    // by 4 + 3 = 7, so its 0, 2, 3 becomes 7, 9, 10.
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 7, 8, 9, 7, 9, 10}));
    const std::uint16_t pieces[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    for (std::size_t v = 0; v < 11; ++v) EXPECT_EQ(data.Vertices()[v].piece, pieces[v]) << "vertex " << v;
    // Vertex 5 is the triangle's second corner and vertex 10 the last quad's fourth: only indices
    // shift, positions and texture coordinates stay as given.
    EXPECT_EQ(data.Vertices()[5].position, glm::vec3(1, 0, 0));
    EXPECT_EQ(data.Vertices()[10].uv, glm::vec2(0, 0));
    // Position takes 12 bytes and texture coordinates 8, which leaves 4 for the piece number and
    // padding.
    EXPECT_EQ(sizeof(MeshGroupData::PackedVertex), 24u);
}

TEST(MeshGroupData, PiecesSplitIntoDrawCallsOf256) {
    struct Case {
        std::size_t pieces;
        std::vector<MeshGroupData::DrawRange> ranges;
    };
    // Each range lists first index, index count, first piece and piece count. For 600 quads: two
    // full draws of 256 * 6 = 1536 indices, then 600 - 512 = 88 pieces with 528 indices from 3072
    // on. No pieces give no draw.
    const Case cases[] = {
        {0, {}},
        {1, {{0, 6, 0, 1}}},
        {120, {{0, 720, 0, 120}}},
        {256, {{0, 1536, 0, 256}}},
        {257, {{0, 1536, 0, 256}, {1536, 6, 256, 1}}},
        {600, {{0, 1536, 0, 256}, {1536, 1536, 256, 256}, {3072, 528, 512, 88}}},
    };
    for (const Case& c : cases) {
        const std::vector<MeshGroupData::DrawRange> ranges = Quads(c.pieces).DrawRanges();
        ASSERT_EQ(ranges.size(), c.ranges.size()) << c.pieces << " pieces";
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].firstIndex, c.ranges[i].firstIndex) << c.pieces << " pieces, draw " << i;
            EXPECT_EQ(ranges[i].indexCount, c.ranges[i].indexCount) << c.pieces << " pieces, draw " << i;
            EXPECT_EQ(ranges[i].firstPiece, c.ranges[i].firstPiece) << c.pieces << " pieces, draw " << i;
            EXPECT_EQ(ranges[i].pieceCount, c.ranges[i].pieceCount) << c.pieces << " pieces, draw " << i;
        }
    }
}

TEST(MeshGroupData, DrawRangesFollowUnevenPieceSizes) {
    MeshGroupData data;
    // Quads and triangles alternate, so a range cannot be worked out from a fixed size per piece.
    // The first draw has 768 + 384 = 1152 indices, the other 44 pieces have 132 + 66 = 198.
    for (std::size_t i = 0; i < 300; ++i) {
        if (i % 2 == 0) {
            data.AddPiece(kQuad, kQuadIndices);
        } else {
            data.AddPiece(kTriangle, kTriangleIndices);
        }
    }
    const auto ranges = data.DrawRanges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].indexCount, 128u * 6 + 128u * 3);
    EXPECT_EQ(ranges[1].firstIndex, ranges[0].indexCount);
    EXPECT_EQ(ranges[1].firstIndex + ranges[1].indexCount, data.Indices().size());
    // Every index of the second draw belongs to a piece of that draw.
    for (std::size_t i = ranges[1].firstIndex; i < data.Indices().size(); ++i) {
        // Indices count through the whole mesh, so they look up vertices directly, without adding
        // an offset for the draw.
        EXPECT_GE(data.Vertices()[data.Indices()[i]].piece, 256u);
    }
}

}  // namespace
}  // namespace ts
