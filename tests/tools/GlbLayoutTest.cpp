// The .glb layout that the game's loader relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "MakerTestKit.h"
#include "puzzlemaker/GlbWriter.h"
#include "puzzlemaker/PuzzleMaker.h"

namespace ts::maker {
namespace {

std::vector<std::uint8_t> DiscGlb(int pieces) {
    const PuzzleMake made = PuzzleMaker({.pieces = pieces, .seed = 2}).Make(testkit::Disc(64, 26), "apple");
    return EncodeGlb(*made.model);
}

TEST(GlbLayout, OneRootNamedAfterThePictureWithOneFlatPieceNodePerChild) {
    std::string error;
    const auto model = testkit::LoadGlb(DiscGlb(16), &error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->sceneRoots, 1u);
    EXPECT_EQ(model->rootName, "apple");
    ASSERT_EQ(model->pieces.size(), 16u);
    EXPECT_EQ(model->images, 0u);
    EXPECT_EQ(model->textures, 0u);
    EXPECT_EQ(model->materials, 0u);
    for (std::size_t k = 0; k < model->pieces.size(); ++k) {
        const testkit::LoadedPiece& piece = model->pieces[k];
        SCOPED_TRACE(piece.name);
        EXPECT_EQ(piece.name, "piece_" + std::to_string(k));
        EXPECT_FALSE(piece.hasRotationOrScale);
        EXPECT_EQ(piece.translation[2], 0.0);
        EXPECT_EQ(piece.mode, 4);  // triangle list
        EXPECT_EQ(piece.material, -1);
        ASSERT_GE(piece.positions.size(), 3u);
        ASSERT_EQ(piece.indices.size(), (piece.positions.size() - 2) * 3);

        // Vertices are relative to the translation, which is the centre of the piece's bounding box.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& p : piece.positions) {
            EXPECT_EQ(p[2], 0.0f);
            minX = std::min(minX, p[0]);
            maxX = std::max(maxX, p[0]);
            minY = std::min(minY, p[1]);
            maxY = std::max(maxY, p[1]);
        }
        EXPECT_NEAR(minX + maxX, 0.0f, 1e-6f);
        EXPECT_NEAR(minY + maxY, 0.0f, 1e-6f);
        EXPECT_EQ(piece.accessorMin[0], minX);
        EXPECT_EQ(piece.accessorMax[0], maxX);
        EXPECT_EQ(piece.accessorMin[1], minY);
        EXPECT_EQ(piece.accessorMax[1], maxY);

        // Every triangle turns counter-clockwise for the viewer (x right, y up) and has some area.
        for (std::size_t t = 0; t < piece.indices.size(); t += 3) {
            const auto& a = piece.positions[piece.indices[t]];
            const auto& b = piece.positions[piece.indices[t + 1]];
            const auto& c = piece.positions[piece.indices[t + 2]];
            const double area2 =
                (double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(b[1]) - a[1]) * (double(c[0]) - a[0]);
            EXPECT_GT(area2, 0.0) << "triangle " << t / 3;
        }
        for (const auto& uv : piece.uvs) {
            EXPECT_GE(uv[0], 0.0f);
            EXPECT_LE(uv[0], 1.0f);
            EXPECT_GE(uv[1], 0.0f);
            EXPECT_LE(uv[1], 1.0f);
        }
    }
}

// Header and chunks as glTF 2.0 binary demands: magic, version 2, total length, a JSON chunk and a
// BIN chunk, each a multiple of four bytes.
TEST(GlbLayout, FileIsWellFormedBinaryGltf) {
    const std::vector<std::uint8_t> bytes = DiscGlb(7);
    ASSERT_GE(bytes.size(), 28u);
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    EXPECT_EQ(std::memcmp(bytes.data(), "glTF", 4), 0);
    EXPECT_EQ(word(4), 2u);
    EXPECT_EQ(word(8), bytes.size());
    const std::uint32_t jsonLength = word(12);
    EXPECT_EQ(word(16), 0x4E4F534Au);  // "JSON"
    EXPECT_EQ(jsonLength % 4, 0u);
    const std::size_t bin = 20 + jsonLength;
    ASSERT_LE(bin + 8, bytes.size());
    EXPECT_EQ(word(bin + 4), 0x004E4942u);  // "BIN\0"
    EXPECT_EQ(word(bin) % 4, 0u);
    EXPECT_EQ(bin + 8 + word(bin), bytes.size());
}

}  // namespace
}  // namespace ts::maker
