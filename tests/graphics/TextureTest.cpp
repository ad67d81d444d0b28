// Pictures in memory: pixel addressing from the bottom-left, byte rounding, edge clamping and the
// version that tells the renderer to upload.
#include <gtest/gtest.h>

#include "platform/graphics/Material.h"
#include "platform/graphics/Texture.h"

namespace ts {
namespace {

// A 2 × 3 picture whose stored rows (top first) hold red 10, 20 | 30, 40 | 50, 60.
Texture TwoByThree() {
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t red : {10, 20, 30, 40, 50, 60}) rgba.insert(rgba.end(), {red, 0, 0, 255});
    return Texture(2, 3, std::move(rgba));
}

float Red(const Texture& t, int x, int y) {
    return t.GetPixel(x, y).r * 255.0f;
}

TEST(Texture, RowZeroIsTheBottomRowOfTheTopFirstPixels) {
    const Texture t = TwoByThree();
    EXPECT_FLOAT_EQ(Red(t, 0, 0), 50);  // bottom-left: first pixel of the last stored row
    EXPECT_FLOAT_EQ(Red(t, 1, 0), 60);
    EXPECT_FLOAT_EQ(Red(t, 0, 2), 10);  // top-left: first stored pixel
    EXPECT_FLOAT_EQ(Red(t, 1, 1), 40);
}

TEST(Texture, CoordinatesOutsideThePictureClampToTheNearestEdgePixel) {
    const Texture t = TwoByThree();
    EXPECT_FLOAT_EQ(Red(t, -5, -5), 50);
    EXPECT_FLOAT_EQ(Red(t, 9, -1), 60);
    EXPECT_FLOAT_EQ(Red(t, -1, 7), 10);
    EXPECT_FLOAT_EQ(Red(t, 2, 2), 20);
}

TEST(Texture, SetPixelWritesTheStoredRowCountedFromTheBottom) {
    Texture t(2, 3);
    t.SetPixel(1, 0, {1, 0, 0, 1});
    // Bottom row is the last stored row: bytes 16..23; pixel x = 1 starts at byte 20.
    const auto pixels = t.Pixels();
    EXPECT_EQ(pixels[20], 255);
    EXPECT_EQ(pixels[23], 255);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(t.GetPixel(1, 0), (Color{1, 0, 0, 1}));
}

TEST(Texture, ChannelsRoundToTheNearestByteAndClamp) {
    struct Case {
        float value;
        std::uint8_t byte;
    };
    const Case cases[] = {{0.0f, 0},    {1.0f, 255},         {0.5f, 128},  // 127.5 rounds up
                          {0.65f, 166}, {165.4f / 255, 165}, {165.6f / 255, 166},
                          {-0.2f, 0},   {1.7f, 255},         {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        Texture t(1, 1);
        t.SetPixel(0, 0, {c.value, c.value, c.value, c.value});
        EXPECT_EQ(t.Pixels()[3], c.byte) << "value " << c.value;
        EXPECT_FLOAT_EQ(t.GetPixel(0, 0).a, c.byte / 255.0f);
    }
}

TEST(Texture, ReadsBackEveryByteAsItsFractionOf255) {
    // The hint picture tests alpha > 0.65: 166 must read above it and 165 at or below it.
    Texture t(1, 1, {0, 0, 0, 166});
    EXPECT_GT(t.GetPixel(0, 0).a, 0.65f);
    Texture u(1, 1, {0, 0, 0, 165});
    EXPECT_LE(u.GetPixel(0, 0).a, 0.65f);
}

TEST(Texture, OnlyApplyBumpsTheVersion) {
    Texture t(4, 4);
    const auto before = t.Version();
    t.SetPixel(1, 1, {1, 1, 1, 1});
    t.MutablePixels()[0] = 7;
    EXPECT_EQ(t.Version(), before);
    t.Apply();
    EXPECT_EQ(t.Version(), before + 1);
    EXPECT_GT(before, t.gpu.version);  // a fresh texture is newer than an empty GPU slot
}

TEST(Texture, SizesBelowOneAndShortBuffersAreMadeSafe) {
    Texture empty(0, -3);
    EXPECT_EQ(empty.Width(), 1);
    EXPECT_EQ(empty.Height(), 1);
    EXPECT_EQ(empty.Pixels().size(), 4u);
    Texture shortBuffer(2, 2, {9, 9, 9, 9});
    ASSERT_EQ(shortBuffer.Pixels().size(), 16u);
    EXPECT_EQ(shortBuffer.GetPixel(0, 1), (Color{9 / 255.0f, 9 / 255.0f, 9 / 255.0f, 9 / 255.0f}));
    EXPECT_EQ(shortBuffer.GetPixel(0, 0), (Color{0, 0, 0, 0}));
}

TEST(Sprite, WholeCoversTheTextureWithACentredPivot) {
    auto texture = std::make_shared<Texture>(64, 32);
    const auto sprite = Sprite::Whole(texture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture, texture);
    EXPECT_EQ(sprite->x, 0);
    EXPECT_EQ(sprite->y, 0);
    EXPECT_EQ(sprite->width, 64);
    EXPECT_EQ(sprite->height, 32);
    EXPECT_EQ(sprite->pivot, Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit, 100);
    EXPECT_EQ(Sprite::Whole(nullptr), nullptr);
}

TEST(Material, TexturesAreSetReplacedAndClearedByProperty) {
    Material m;
    auto a = std::make_shared<Texture>(1, 1);
    auto b = std::make_shared<Texture>(2, 2);
    EXPECT_EQ(m.MainTexture(), nullptr);
    m.SetTexture("_MainTex", a);
    m.SetTexture("_Mask", b);
    EXPECT_EQ(m.MainTexture(), a);
    m.SetTexture("_MainTex", b);
    EXPECT_EQ(m.MainTexture(), b);
    m.SetTexture("_MainTex", nullptr);
    EXPECT_EQ(m.MainTexture(), nullptr);
    EXPECT_EQ(m.GetTexture("_Mask"), b);
}

}  // namespace
}  // namespace ts
