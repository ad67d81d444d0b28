// The renderer on Mesa's software rasteriser through an offscreen SDL window: frames are drawn,
// read back, written to PNG under the build folder and their pixels checked.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <glm/ext/matrix_transform.hpp>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/render/Renderer.h"
#include "support/AllocationCounter.h"
#include "support/OffscreenGl.h"

namespace ts {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

constexpr int kWidth = 270;
constexpr int kHeight = 480;
const glm::vec4 kBackground{0.2f, 0.3f, 0.4f, 1.0f};
const Rgba kBackgroundBytes{51, 77, 102, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

// A 4 x 4 picture of four 2 x 2 cells, top row first: red | green over blue | see-through. Bilinear
// sampling at a cell's centre reads four texels of that cell only, so the colour there is exact.
std::vector<std::uint8_t> CheckerPixels() {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool top = y < 2;
            const bool left = x < 2;
            Rgba c = top ? (left ? kRed : kGreen) : (left ? kBlue : Rgba{255, 0, 255, 0});
            pixels.insert(pixels.end(), c.begin(), c.end());
        }
    }
    return pixels;
}

// A square piece from (-1, -1) to (1, 1) in its own space, the picture upright on it.
void AddSquare(MeshGroupData& data, float half = 1.0f) {
    const MeshVertex corners[] = {{{-half, -half, 0}, {0, 1}},
                                  {{half, -half, 0}, {1, 1}},
                                  {{half, half, 0}, {1, 0}},
                                  {{-half, half, 0}, {0, 0}}};
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    data.AddPiece(corners, indices);
}

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 2) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(int(actual[i]) - int(expected[i])) > tolerance) {
            return ::testing::AssertionFailure()
                   << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2]) << ", "
                   << int(actual[3]) << "), expected (" << int(expected[0]) << ", " << int(expected[1])
                   << ", " << int(expected[2]) << ", " << int(expected[3]) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

using test::PicturePath;

class RenderPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl_.Open(kWidth, kHeight)) GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << gl_.error;
        ASSERT_TRUE(gl_.renderer) << gl_.error;
        size_ = gl_.window->DrawableSize();
        ASSERT_EQ(size_, glm::ivec2(kWidth, kHeight));
        camera_ = RenderCamera::Perspective({.position = {0, 0, -10},
                                       .fieldOfViewDegrees = 40.0f,
                                       .nearPlane = 0.5f,
                                       .farPlane = 50.0f,
                                       .aspect = float(kWidth) / float(kHeight)},
                                      kBackground);
        const std::vector<std::uint8_t> checker = CheckerPixels();
        checker_ = GpuTexture::Create(TextureFormat::Rgba, 4, 4, checker);
        ASSERT_TRUE(checker_);
    }

    void TearDown() override {
        checker_ = {};
        gl_.Close();
    }

    // The frame pixel where a world point lands.
    Rgba At(const CapturedFrame& frame, glm::vec3 world) const {
        const glm::vec3 p = WorldToScreen(camera_, world, glm::vec2(size_));
        return frame.PixelAt(int(p.x), int(p.y));
    }

    test::OffscreenGl gl_;
    glm::ivec2 size_{0};
    RenderCamera camera_;
    GpuTexture checker_;
};

TEST_F(RenderPicture, PiecesShowTheirTextureCutOutAndSpritesBlendOverThem) {
    MeshGroupData data;
    AddSquare(data);        // 0: left, facing the camera
    AddSquare(data);        // 1: right, turned to show its back
    AddSquare(data, 4.0f);  // 2: hidden; in front of everything if it were drawn
    MeshGroup group = MeshGroup::Create(data);
    ASSERT_TRUE(group);
    group.SetPieceMatrix(0, glm::translate(glm::mat4(1), {-1.2f, 0, 0}));
    group.SetPieceMatrix(
        1, glm::rotate(glm::translate(glm::mat4(1), {1.2f, 0, 0}), glm::radians(180.0f), {0, 1, 0}));
    group.SetPieceMatrix(2, glm::translate(glm::mat4(1), {0, 0, -2}));
    group.SetPieceVisible(2, false);

    const std::vector<std::uint8_t> coverage{255, 0};  // left texel covers, right one does not
    GpuTexture glyphs = GpuTexture::Create(TextureFormat::Alpha, 2, 1, coverage);
    ASSERT_TRUE(glyphs);

    const glm::vec3 redCell = WorldToScreen(camera_, {-1.7f, 0.5f, 0}, glm::vec2(size_));
    gl_.renderer->BeginFrame(size_, camera_);
    gl_.renderer->DrawMeshGroup(group, {.texture = &checker_});
    // White texture, twice: one draw. Half-transparent blue over the red cell, opaque yellow in the
    // bottom-left corner.
    gl_.renderer->DrawSprite(nullptr, UiRect{redCell.x - 3, redCell.y - 3, 6, 6}, {}, {0, 0, 1, 0.5f});
    gl_.renderer->DrawSprite(nullptr, UiRect{0, 0, 20, 20}, {}, {1, 1, 0, 1});
    // The checker as a sprite in the top-right corner: one draw.
    gl_.renderer->DrawSprite(&checker_, UiRect{kWidth - 50.0f, kHeight - 50.0f, 40, 40}, {},
                             {1, 1, 1, 1});
    // Glyph-style coverage tinted magenta: one draw.
    gl_.renderer->DrawSprite(&glyphs, UiRect{10, kHeight - 40.0f, 40, 20}, {}, {1, 0, 1, 1});
    // A green diamond (a rotated quad), white texture again: one more draw.
    gl_.renderer->DrawSprite(nullptr,
                             {glm::vec2{220, 20}, glm::vec2{250, 50}, glm::vec2{220, 80}, glm::vec2{190, 50}},
                             {}, {0, 1, 0, 1});
    gl_.renderer->EndFrame();
    const CapturedFrame frame = gl_.renderer->CaptureFrame();
    EXPECT_EQ(gl_.renderer->LastFrameStats().drawCalls, 5u);
    EXPECT_EQ(gl_.renderer->LastFrameStats().spriteQuads, 5u);

    ASSERT_TRUE(frame.WritePng(PicturePath("pieces_and_sprites.png")));

    // The front piece: picture upright, see-through cell shows the background.
    EXPECT_TRUE(Near(At(frame, {-0.7f, 0.5f, 0}), kGreen));
    EXPECT_TRUE(Near(At(frame, {-1.7f, -0.5f, 0}), kBlue));
    EXPECT_TRUE(Near(At(frame, {-0.7f, -0.5f, 0}), kBackgroundBytes));
    // The turned piece is drawn from behind, so its picture is mirrored left to right.
    EXPECT_TRUE(Near(At(frame, {1.7f, 0.5f, 0}), kRed));
    EXPECT_TRUE(Near(At(frame, {0.7f, 0.5f, 0}), kGreen));
    EXPECT_TRUE(Near(At(frame, {1.7f, -0.5f, 0}), kBlue));
    EXPECT_TRUE(Near(At(frame, {0.7f, -0.5f, 0}), kBackgroundBytes));
    // Between the pieces and above them: background, so the hidden piece drew nothing.
    EXPECT_TRUE(Near(At(frame, {0, 0, 0}), kBackgroundBytes));
    EXPECT_TRUE(Near(At(frame, {0, 3.0f, 0}), kBackgroundBytes));

    // Half blue over red.
    EXPECT_TRUE(Near(frame.PixelAt(int(redCell.x), int(redCell.y)), {128, 0, 127, 255}));
    // Next to the sprite the red cell is untouched.
    EXPECT_TRUE(Near(frame.PixelAt(int(redCell.x) + 6, int(redCell.y)), kRed));
    // Screen positions count from the bottom-left, also in the capture.
    EXPECT_TRUE(Near(frame.PixelAt(5, 5), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(frame.PixelAt(25, 5), kBackgroundBytes));
    // The checker sprite: red top-left, green top-right, blue bottom-left, see-through bottom-right.
    EXPECT_TRUE(Near(frame.PixelAt(kWidth - 40, kHeight - 20), kRed));
    EXPECT_TRUE(Near(frame.PixelAt(kWidth - 20, kHeight - 20), kGreen));
    EXPECT_TRUE(Near(frame.PixelAt(kWidth - 40, kHeight - 40), kBlue));
    EXPECT_TRUE(Near(frame.PixelAt(kWidth - 20, kHeight - 40), kBackgroundBytes));
    // Coverage texture: the sprite's colour where it covers, the background where it does not.
    EXPECT_TRUE(Near(frame.PixelAt(15, kHeight - 30), {255, 0, 255, 255}));
    EXPECT_TRUE(Near(frame.PixelAt(45, kHeight - 30), kBackgroundBytes));
    // The diamond fills its centre, not its bounding box's corners.
    EXPECT_TRUE(Near(frame.PixelAt(220, 50), kGreen));
    EXPECT_TRUE(Near(frame.PixelAt(193, 23), kBackgroundBytes));

    // The PNG holds the same pixels, top row first.
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* png = stbi_load(PicturePath("pieces_and_sprites.png").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_TRUE(std::equal(frame.rgba.begin(), frame.rgba.end(), png));
    stbi_image_free(png);
}

TEST_F(RenderPicture, BodyOfUpTo256PiecesIsOneDrawCall) {
    struct Case {
        std::size_t pieces;
        std::uint32_t drawCalls;
    };
    for (const Case c : {Case{120, 1}, Case{256, 1}, Case{300, 2}}) {
        // A grid of small squares, 20 across, 0.2 apart with gaps between them; the whole width (3.96
        // units) fits inside the portrait frame's (4.1 at the body's depth), so every piece checked
        // below is on screen.
        MeshGroupData data;
        for (std::size_t i = 0; i < c.pieces; ++i) AddSquare(data, 0.08f);
        MeshGroup body = MeshGroup::Create(data);
        ASSERT_TRUE(body);
        auto centre = [](std::size_t i) {
            return glm::vec3(-1.9f + 0.2f * float(i % 20), 3.4f - 0.2f * float(i / 20), 0.0f);
        };
        for (std::size_t i = 0; i < c.pieces; ++i)
            body.SetPieceMatrix(i, glm::translate(glm::mat4(1), centre(i)));
        const std::size_t hidden = c.pieces - 2;
        body.SetPieceVisible(hidden, false);

        gl_.renderer->BeginFrame(size_, camera_);
        gl_.renderer->DrawMeshGroup(body, {.texture = nullptr, .colour = {1.0f, 0.5f, 0.0f, 1.0f}});
        gl_.renderer->EndFrame();
        EXPECT_EQ(gl_.renderer->LastFrameStats().drawCalls, c.drawCalls) << c.pieces << " pieces";
        const CapturedFrame frame = gl_.renderer->CaptureFrame();
        if (c.pieces == 300) {
            ASSERT_TRUE(frame.WritePng(PicturePath("body_300_pieces.png")));
        }

        const Rgba orange{255, 128, 0, 255};
        for (std::size_t i :
             {std::size_t{0}, std::size_t{119}, c.pieces - 1, std::min<std::size_t>(c.pieces - 1, 256)}) {
            EXPECT_TRUE(Near(At(frame, centre(i)), orange)) << "piece " << i << " of " << c.pieces;
        }
        EXPECT_TRUE(Near(At(frame, centre(hidden)), kBackgroundBytes)) << "hidden piece of " << c.pieces;
        EXPECT_TRUE(Near(At(frame, centre(0) + glm::vec3(0.1f, 0, 0)), kBackgroundBytes)) << "gap";
    }
}

TEST_F(RenderPicture, ChangedMatricesAndTexelsShowInTheNextFrame) {
    MeshGroupData data;
    AddSquare(data);
    MeshGroup group = MeshGroup::Create(data);
    ASSERT_TRUE(group);
    auto draw = [&] {
        gl_.renderer->BeginFrame(size_, camera_);
        gl_.renderer->DrawMeshGroup(group, {.texture = &checker_});
        gl_.renderer->EndFrame();
        return gl_.renderer->CaptureFrame();
    };
    const CapturedFrame before = draw();
    EXPECT_TRUE(Near(At(before, {-0.5f, 0.5f, 0}), kRed));
    EXPECT_TRUE(Near(At(before, {1.5f, 0.5f, 0}), kBackgroundBytes));

    // Move the piece one unit right, and paint the picture's top-left cell white.
    group.SetPieceMatrix(0, glm::translate(glm::mat4(1), {1.0f, 0, 0}));
    const std::vector<std::uint8_t> white(2 * 2 * 4, 255);
    checker_.Update(0, 0, 2, 2, white);
    const CapturedFrame after = draw();
    EXPECT_TRUE(Near(At(after, {0.5f, 0.5f, 0}), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(after, {1.5f, 0.5f, 0}), kGreen));
    EXPECT_TRUE(Near(At(after, {0.5f, -0.5f, 0}), kBlue));
    EXPECT_TRUE(Near(At(after, {-0.5f, 0.5f, 0}), kBackgroundBytes));
}

TEST_F(RenderPicture, DebugOverlayShowsInTheTopLeftCornerAsOneDrawCall) {
    gl_.renderer->SetOverlayVisible(true);
    for (int frame = 0; frame < 3; ++frame) {
        gl_.renderer->BeginFrame(size_, camera_);
        gl_.renderer->DrawSprite(nullptr, UiRect{100, 100, 10, 10}, {}, {1, 1, 1, 1});
        gl_.renderer->EndFrame();
    }
    // The overlay uses the white texture like the sprite before it, so the two share one draw.
    EXPECT_EQ(gl_.renderer->LastFrameStats().drawCalls, 1u);
    const CapturedFrame frame = gl_.renderer->CaptureFrame();
    ASSERT_TRUE(frame.WritePng(PicturePath("debug_overlay.png")));
    int changed = 0;
    for (int y = kHeight - 40; y < kHeight; ++y) {
        for (int x = 0; x < 80; ++x) changed += frame.PixelAt(x, y) != kBackgroundBytes;
    }
    EXPECT_GT(changed, 400);
    EXPECT_TRUE(Near(frame.PixelAt(kWidth / 2, kHeight / 2), kBackgroundBytes));

    gl_.renderer->ToggleOverlay();
    gl_.renderer->BeginFrame(size_, camera_);
    gl_.renderer->EndFrame();
    EXPECT_EQ(gl_.renderer->LastFrameStats().drawCalls, 0u);
    EXPECT_TRUE(Near(gl_.renderer->CaptureFrame().PixelAt(10, kHeight - 10), kBackgroundBytes));
}

TEST_F(RenderPicture, WarmedUpFrameAllocatesNothing) {
    MeshGroupData data;
    for (int i = 0; i < 120; ++i) AddSquare(data, 0.1f);
    MeshGroup body = MeshGroup::Create(data);
    ASSERT_TRUE(body);
    gl_.renderer->SetOverlayVisible(true);
    auto frame = [&](int n) {
        gl_.renderer->BeginFrame(size_, camera_);
        for (std::size_t i = 0; i < 120; ++i) {
            const glm::vec3 at(-2.0f + 0.3f * float(i % 12), 3.0f - 0.3f * float(i / 12), 0.0f);
            body.SetPieceMatrix(i,
                                glm::rotate(glm::translate(glm::mat4(1), at), 0.01f * float(n), {0, 1, 0}));
        }
        gl_.renderer->DrawMeshGroup(body, {.texture = &checker_});
        for (int s = 0; s < 50; ++s) {
            gl_.renderer->DrawSprite(s % 5 == 0 ? &checker_ : nullptr, UiRect{float(s * 5), 10, 4, 4}, {},
                                     {1, 1, 1, 0.8f});
        }
        gl_.renderer->EndFrame();
    };
    for (int n = 0; n < 3; ++n) frame(n);
    const long before = test::AllocationCount();
    for (int n = 3; n < 10; ++n) frame(n);
    EXPECT_EQ(test::AllocationCount() - before, 0);
}

// Where the 3D pass is multisampled in a layer of its own, only the part of the screen its pieces may
// cover is cleared, drawn and resolved: the bounds hold every visible piece, reach the whole screen
// for a piece at or behind the eye and nothing for a body all hidden, and two bodies far apart in one
// frame both show.
TEST_F(RenderPicture, TheThreeDPassIsDrawnWhereItsPiecesMayBe) {
    const glm::mat4 viewProjection = camera_.projection * camera_.view;
    const auto pixelOf = [&](glm::vec3 world) {
        const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
        return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(size_);
    };
    MeshGroupData data;
    AddSquare(data, 0.5f);
    MeshGroup piece = MeshGroup::Create(data);
    ASSERT_TRUE(piece);

    const UiClip centre = piece.ScreenBounds(viewProjection, size_);
    EXPECT_TRUE(centre.active);
    for (const glm::vec3 corner : {glm::vec3(-0.5f, -0.5f, 0), glm::vec3(0.5f, 0.5f, 0)})
        EXPECT_TRUE(centre.Contains(Vec2(pixelOf(corner).x, pixelOf(corner).y)));
    EXPECT_LT(centre.width * centre.height, kWidth * kHeight / 16) << "a small part of the screen";

    piece.SetPieceMatrix(0, glm::translate(glm::mat4(1), {0.0f, 0.0f, -10.0f}));
    EXPECT_FALSE(piece.ScreenBounds(viewProjection, size_).active) << "a piece in the eye's plane";
    piece.SetPieceVisible(0, false);
    const UiClip none = piece.ScreenBounds(viewProjection, size_);
    EXPECT_TRUE(none.active);
    EXPECT_EQ(none.width * none.height, 0) << "every piece hidden";

    MeshGroup left = MeshGroup::Create(data);
    MeshGroup right = MeshGroup::Create(data);
    const glm::vec3 leftAt(1.2f, 1.5f, 0.0f);
    const glm::vec3 rightAt(-1.2f, -1.5f, 0.0f);
    left.SetPieceMatrix(0, glm::translate(glm::mat4(1), leftAt));
    right.SetPieceMatrix(0, glm::translate(glm::mat4(1), rightAt));
    gl_.renderer->BeginFrame(size_, camera_);
    gl_.renderer->DrawMeshGroup(left, {.texture = nullptr, .colour = {1.0f, 0.0f, 0.0f, 1.0f}});
    gl_.renderer->DrawMeshGroup(right, {.texture = nullptr, .colour = {0.0f, 1.0f, 0.0f, 1.0f}});
    gl_.renderer->DrawMeshGroup(piece, {.texture = nullptr, .colour = {0.0f, 0.0f, 1.0f, 1.0f}});
    gl_.renderer->EndFrame();
    const CapturedFrame frame = gl_.renderer->CaptureFrame();
    ASSERT_TRUE(frame.WritePng(PicturePath("two_bodies_apart.png")));
    const auto at = [&](glm::vec3 world) {
        const glm::vec2 p = pixelOf(world);
        return frame.PixelAt(int(p.x), int(p.y));
    };
    EXPECT_TRUE(Near(at(leftAt), kRed));
    EXPECT_TRUE(Near(at(rightAt), kGreen));
    EXPECT_TRUE(Near(at({0.0f, 0.0f, 0.0f}), kBackgroundBytes)) << "between them, the background";
}

}  // namespace
}  // namespace ts
