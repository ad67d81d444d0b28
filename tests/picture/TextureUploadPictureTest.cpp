// Pictures on their way to the GPU through SceneDrawer: a drawable-only picture leaves no copy on
// the processor once uploaded and still draws, and a picture drawn much smaller than its size reads
// the mip chain made on the processor (every level there, the average of the picture's colours).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/graphics/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "support/OffscreenGl.h"

namespace ts {
namespace {

constexpr int kSize = 128;

// A 64 × 64 one-pixel checker of red and blue: drawn at 8 × 8 it can only look purple if the smaller
// levels are there and right.
std::shared_ptr<Texture> Checker() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool red = (x + y) % 2 == 0;
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(red ? 255 : 0), 0,
                                     static_cast<std::uint8_t>(red ? 0 : 255), 255});
        }
    return std::make_shared<Texture>(64, 64, std::move(rgba));
}

class TextureUploadPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl_.Open(kSize, kSize)) GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << gl_.error;
        ASSERT_TRUE(gl_.renderer) << gl_.error;
    }
    void TearDown() override { gl_.Close(); }

    // The frame's pixel at the centre of `texture` drawn as a `side` × `side` sprite at the middle.
    std::array<std::uint8_t, 4> DrawnCentre(const Texture& texture, float side) {
        const GpuTexture* gpu = gl_.drawer->Upload(&texture);
        EXPECT_NE(gpu, nullptr);
        gl_.renderer->BeginFrame({kSize, kSize}, RenderCamera{});
        const float at = (kSize - side) / 2;
        gl_.renderer->DrawSprite(gpu, UiRect{at, at, side, side}, {}, {1, 1, 1, 1});
        gl_.renderer->EndFrame();
        return gl_.renderer->CaptureFrame().PixelAt(kSize / 2, kSize / 2);
    }

    test::OffscreenGl gl_;
};

TEST_F(TextureUploadPicture, ADrawableOnlyPictureKeepsNoCopyOnceUploadedAndStillDraws) {
    const auto picture = Checker();
    picture->SetDrawableOnly(true);
    picture->SetMipLevels(BuildMipChain(64, 64, picture->Pixels()));
    const auto purple = DrawnCentre(*picture, 8);
    EXPECT_FALSE(picture->HasPixels());
    EXPECT_TRUE(picture->MipLevels().empty());
    // Nothing newer to upload: the same GPU copy draws the next frame.
    const GpuTexture* first = gl_.drawer->Upload(picture.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gl_.drawer->Upload(picture.get()), first);
    EXPECT_EQ(DrawnCentre(*picture, 8), purple);
}

TEST_F(TextureUploadPicture, APictureDrawnSmallReadsTheMipChainMadeOnTheProcessor) {
    // One with its chain made at load, one the drawer makes its chain for: both purple when small.
    const auto shipped = Checker();
    shipped->SetMipLevels(BuildMipChain(64, 64, shipped->Pixels()));
    const auto plain = Checker();
    for (const auto& picture : {shipped, plain}) {
        const auto small = DrawnCentre(*picture, 8);
        EXPECT_NEAR(small[0], 128, 3);
        EXPECT_NEAR(small[1], 0, 3);
        EXPECT_NEAR(small[2], 128, 3);
        EXPECT_TRUE(picture->HasPixels());  // not drawable only: the pixels stay
    }
    // A written picture goes up again with a new chain: all red now.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) plain->SetPixel(x, y, {1, 0, 0, 1});
    plain->Apply();
    const auto red = DrawnCentre(*plain, 8);
    EXPECT_NEAR(red[0], 255, 2);
    EXPECT_NEAR(red[2], 0, 2);
}

}  // namespace
}  // namespace ts
