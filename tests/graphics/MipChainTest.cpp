// The processor's picture filters: the mip chain the renderer uploads with every picture, the box
// filter that shrinks a menu tile's picture as it is decoded, and what a drawable-only texture
// leaves behind once the GPU holds it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/graphics/Texture.h"

namespace ts {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

std::vector<std::uint8_t> Pixels(std::initializer_list<Rgba> texels) {
    std::vector<std::uint8_t> bytes;
    for (const Rgba& t : texels) bytes.insert(bytes.end(), t.begin(), t.end());
    return bytes;
}

Rgba At(const TextureLevel& level, int x, int row) {
    const auto* p = &level.rgba[(static_cast<std::size_t>(row) * static_cast<std::size_t>(level.width) +
                                 static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(MipChain, EveryLevelHalvesEachSideDownToOneByOne) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> levels;
    };
    for (const Case& c : {Case{8, 8, {{4, 4}, {2, 2}, {1, 1}}}, Case{8, 2, {{4, 1}, {2, 1}, {1, 1}}},
                          Case{5, 3, {{2, 1}, {1, 1}}}, Case{1, 1, {}}, Case{1024, 1024, {}}}) {
        const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width * c.height) * 4, 200);
        const auto chain = BuildMipChain(c.width, c.height, rgba);
        if (c.width == 1024) {
            ASSERT_EQ(chain.size(), 10u);
            EXPECT_EQ(chain.back().width, 1);
            continue;
        }
        ASSERT_EQ(chain.size(), c.levels.size()) << c.width << "x" << c.height;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i].width, c.levels[i].first);
            EXPECT_EQ(chain[i].height, c.levels[i].second);
            EXPECT_EQ(chain[i].rgba.size(), static_cast<std::size_t>(chain[i].width * chain[i].height) * 4);
            EXPECT_EQ(At(chain[i], 0, 0), (Rgba{200, 200, 200, 200}));  // a flat picture stays flat
        }
    }
}

TEST(MipChain, ATexelIsTheRoundedAverageOfItsTwoByTwoBlock) {
    // 4 × 2, rows top first: the left block holds four opaque greys, the right one four colours.
    const auto rgba = Pixels({{10, 0, 0, 255}, {20, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255},
                              {30, 0, 0, 255}, {41, 0, 0, 255}, {0, 0, 255, 255}, {1, 1, 1, 255}});
    const auto chain = BuildMipChain(4, 2, rgba);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(At(chain[0], 0, 0), (Rgba{25, 0, 0, 255}));  // 101 / 4 = 25.25
    EXPECT_EQ(At(chain[0], 1, 0), (Rgba{64, 64, 64, 255}));  // 256 / 4 = 64
    EXPECT_EQ(At(chain[1], 0, 0), (Rgba{45, 32, 32, 255}));  // the two above, (25 + 64) / 2 rounded
}

TEST(MipChain, TransparentTexelsDoNotDarkenTheOpaqueOnesBesideThem) {
    // A cut-out edge: opaque orange beside transparent black, as the puzzle pictures have.
    const auto rgba = Pixels({{240, 120, 0, 255}, {0, 0, 0, 0}, {240, 120, 0, 255}, {0, 0, 0, 0}});
    const auto chain = BuildMipChain(2, 2, rgba);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(At(chain[0], 0, 0), (Rgba{240, 120, 0, 128}));  // colour kept, coverage halved
    // A block with no coverage at all keeps the plain average of its colours.
    const auto clear = Pixels({{100, 0, 0, 0}, {200, 0, 0, 0}, {100, 0, 0, 0}, {200, 0, 0, 0}});
    EXPECT_EQ(At(BuildMipChain(2, 2, clear)[0], 0, 0), (Rgba{150, 0, 0, 0}));
}

TEST(ShrinkToFit, WholeBlocksAveragedToAtMostTheLongerSide) {
    // 8 × 4 in 2 × 2 blocks of one colour each: shrunk to 4 on the longer side, every block is one texel.
    std::vector<std::uint8_t> rgba;
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 8; ++x) {
            const auto v = static_cast<std::uint8_t>(((row / 2) * 4 + x / 2) * 30);
            rgba.insert(rgba.end(), {v, static_cast<std::uint8_t>(255 - v), 7, 255});
        }
    const TextureLevel small = ShrinkToFit(8, 4, rgba, 4);
    ASSERT_EQ(small.width, 4);
    ASSERT_EQ(small.height, 2);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 4; ++x) {
            const auto v = static_cast<std::uint8_t>((row * 4 + x) * 30);
            EXPECT_EQ(At(small, x, row), (Rgba{v, static_cast<std::uint8_t>(255 - v), 7, 255}));
        }
    // A 1-pixel checker of black and white averages to mid grey, not to one of the two.
    std::vector<std::uint8_t> checker;
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t v = ((i % 4) + (i / 4)) % 2 ? 255 : 0;
        checker.insert(checker.end(), {v, v, v, 255});
    }
    EXPECT_EQ(At(ShrinkToFit(4, 4, checker, 2), 1, 1), (Rgba{128, 128, 128, 255}));
}

TEST(ShrinkToFit, SizesRoundUpWithPartialEdgeBlocksAndFittingPicturesStay) {
    struct Case {
        int width, height, maxSide, outWidth, outHeight;
    };
    for (const Case& c : {Case{1024, 1024, 256, 256, 256}, Case{1024, 768, 300, 256, 192},
                          Case{5, 5, 2, 2, 2}, Case{7, 1, 3, 3, 1}, Case{64, 64, 64, 64, 64},
                          Case{64, 32, 0, 64, 32}}) {
        const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width * c.height) * 4, 90);
        const TextureLevel out = ShrinkToFit(c.width, c.height, rgba, c.maxSide);
        EXPECT_EQ(out.width, c.outWidth) << c.width << "x" << c.height << " to " << c.maxSide;
        EXPECT_EQ(out.height, c.outHeight) << c.width << "x" << c.height << " to " << c.maxSide;
        EXPECT_LE(std::max(out.width, out.height), c.maxSide > 0 ? c.maxSide : 1 << 30);
        EXPECT_EQ(At(out, out.width - 1, out.height - 1), (Rgba{90, 90, 90, 90}));  // partial blocks average too
    }
}

TEST(TexturePixels, ADrawableOnlyTextureLetsItsPixelsGoOnceUploaded) {
    Texture drawable(2, 2, std::vector<std::uint8_t>(16, 255));
    drawable.SetDrawableOnly(true);
    drawable.SetMipLevels(BuildMipChain(2, 2, drawable.Pixels()));
    const auto version = drawable.Version();
    drawable.Uploaded();
    EXPECT_FALSE(drawable.HasPixels());
    EXPECT_TRUE(drawable.Pixels().empty());
    EXPECT_TRUE(drawable.MipLevels().empty());
    EXPECT_EQ(drawable.Width(), 2);  // the size stays: sprites and layout read it
    EXPECT_EQ(drawable.GetPixel(1, 1), (Color{0, 0, 0, 0}));
    drawable.SetPixel(0, 0, {1, 1, 1, 1});  // nothing to write to: a no-op, no crash
    drawable.Apply();
    EXPECT_EQ(drawable.Version(), version);  // the GPU copy stays what it was
    EXPECT_EQ(drawable.GetPixel(0, 0), (Color{0, 0, 0, 0}));

    // A texture that was not made drawable only keeps its pixels through uploads.
    Texture kept(1, 1, {1, 2, 3, 4});
    kept.Uploaded();
    ASSERT_TRUE(kept.HasPixels());
    EXPECT_EQ(kept.GetPixel(0, 0), (Color{1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f}));
}

}  // namespace
}  // namespace ts
