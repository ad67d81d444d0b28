// Who keeps a picture's pixels: a drawable load lets them go once the renderer has uploaded it, a
// readable load has them for as long as it is held (decoding the file again when the drawable's are
// gone), and a sprite asked for at a smaller size is scaled down with its decode.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/TestFiles.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Texture.h"

namespace ts {
namespace {

using testing::EncodePng;
using testing::WriteFile;

// 64 × 32, in 4 × 4 blocks of one colour each: block (bx, by) from the top-left is
// (bx * 16, by * 32, 100, 255), every pixel opaque.
std::vector<std::uint8_t> Blocks() {
    std::vector<std::uint8_t> rgba;
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 64; ++x)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>((x / 4) * 16), static_cast<std::uint8_t>((row / 4) * 32),
                                     100, 255});
    return rgba;
}

struct LifetimeFixture : ::testing::Test {
    testing::ScratchFolder folder;
    Resources resources;

    LifetimeFixture() {
        resources.SetRoot(folder.Path());
        WriteFile(folder.Path() / "Textures/5.png", EncodePng(64, 32, Blocks()));
    }
};

using PixelLifetime = LifetimeFixture;

TEST_F(PixelLifetime, TheDrawableCopyGoesAfterUploadAndAReadableLoadHasThePixelsWhileHeld) {
    const auto drawable = resources.LoadDrawableTexture("Textures/5");
    ASSERT_NE(drawable, nullptr);
    ASSERT_TRUE(drawable->HasPixels());
    EXPECT_EQ(drawable->MipLevels().size(), 6u);  // 32 × 16 down to 1 × 1, ready for the upload
    drawable->Uploaded();  // as the renderer does once the GPU holds it
    EXPECT_FALSE(drawable->HasPixels());
    EXPECT_EQ(drawable->GetPixel(0, 0), (Color{0, 0, 0, 0}));

    // The hint reads the pixels: a readable load decodes them again, the drawable stays without.
    std::weak_ptr<Texture> watch;
    {
        const auto readable = resources.LoadTexture("Textures/5");
        ASSERT_NE(readable, nullptr);
        ASSERT_TRUE(readable->HasPixels());
        EXPECT_EQ(readable->GetPixel(63, 31), (Color{240 / 255.0f, 0, 100 / 255.0f, 1}));  // top-right block
        readable->Uploaded();  // drawn as well: a readable texture keeps its pixels
        EXPECT_TRUE(readable->HasPixels());
        EXPECT_EQ(resources.LoadTexture("Textures/5"), readable);
        EXPECT_EQ(resources.Stats().pictureDecodes, 2);
        EXPECT_FALSE(drawable->HasPixels());
        watch = readable;
    }
    // Let go: the copy goes with it, and nothing else holds the pixels.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(resources.LoadDrawableTexture("Textures/5"), drawable);
    EXPECT_FALSE(drawable->HasPixels());
}

TEST_F(PixelLifetime, ASpriteAtMostNPixelsIsTheBoxAverageOfItsBlocks) {
    auto request = resources.LoadSpriteAsync("Textures/5", 16);
    request->Wait();
    ASSERT_TRUE(request->Done());
    const auto small = request->Result();
    ASSERT_NE(small, nullptr);
    const Texture& texture = *small->texture;
    EXPECT_EQ(texture.Width(), 16);
    EXPECT_EQ(texture.Height(), 8);
    EXPECT_EQ(small->width, 16);
    EXPECT_EQ(small->height, 8);
    EXPECT_TRUE(texture.DrawableOnly());
    EXPECT_EQ(texture.MipLevels().size(), 4u);  // 8 × 4 down to 1 × 1
    // Every texel is one whole 4 × 4 block of the file (y counts from the bottom).
    for (int by = 0; by < 8; ++by)
        for (int bx = 0; bx < 16; ++bx)
            ASSERT_EQ(texture.GetPixel(bx, 7 - by), (Color{bx * 16 / 255.0f, by * 32 / 255.0f, 100 / 255.0f, 1}))
                << bx << ", " << by;
    // Each size is its own entry; the immediate load of the same size is the same sprite.
    EXPECT_EQ(resources.LoadSprite("Textures/5", 16), small);
    const auto whole = resources.LoadSprite("Textures/5");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width, 64);
    EXPECT_EQ(resources.LoadSprite("Textures/5", 20)->texture->Width(), 16);  // whole blocks: 64 / 4
    EXPECT_EQ(resources.LoadSprite("Textures/5", 100)->texture->Width(), 64);  // fits already
}

}  // namespace
}  // namespace ts
