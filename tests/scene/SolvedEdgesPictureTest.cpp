// Solved pictures' edges as the player sees them: no dark fringe where the picture turns
// see-through, and an outline smoothed by multisampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SolvedPictureKit.h"
#include "app/GameHooks.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"
#include "platform/graphics/Camera.h"
#include "platform/render/CapturedFrame.h"

namespace ts::scenetest {
namespace {

// Along the see-through edge of a solved picture, pixels darker than both the background and the
// picture's own colours next to them: the dark fringe that filtering draws when transparent pixels
// are black. Counted at the tablet's size, where it showed as a line along the pizza's straight edge.
class EdgeFringePicture : public SolvedFixture<int> {
protected:
    void SetUp() override { OpenWindow(768, 1024); }

    struct Count {
        int edge = 0;    // samples on the picture's edge
        int fringe = 0;  // of them, darker than all around
    };
    Count Fringes(const CapturedFrame& frame, const Picture& picture, const Camera& camera,
                  const Color& background) const {
        const float half = kPictureUnits / 2;
        const auto luma = [](const std::uint8_t* c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; };
        const std::uint8_t bg[3] = {static_cast<std::uint8_t>(std::round(background.r * 255)),
                                    static_cast<std::uint8_t>(std::round(background.g * 255)),
                                    static_cast<std::uint8_t>(std::round(background.b * 255))};
        Count count;
        for (int py = 1; py < picture.height; py += 2)
            for (int px = 1; px < picture.width; px += 2) {
                // An edge texel: visible, beside a see-through one.
                if (picture.At(px, py)[3] < 128) continue;
                bool edge = false;
                for (const auto& [dx, dy] :
                     {std::pair{2, 0}, std::pair{-2, 0}, std::pair{0, 2}, std::pair{0, -2}})
                    edge = edge || picture.At(px + dx, py + dy)[3] == 0;
                if (!edge) continue;
                const Vec3 world((px + 0.5f) / picture.width * kPictureUnits - half,
                                 half - (py + 0.5f) / picture.height * kPictureUnits, 0);
                const Vec3 screen = camera.WorldToScreenPoint(world, frame.width, frame.height);
                const int sx = static_cast<int>(std::floor(screen.x));
                const int sy = static_cast<int>(std::floor(screen.y));
                if (sx < 2 || sy < 2 || sx >= frame.width - 2 || sy >= frame.height - 2) continue;
                // The darkest the picture itself is within four texels, and the background.
                float darkest = luma(bg);
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx)
                        if (picture.At(px + dx, py + dy)[3] >= 250)
                            darkest = std::min(darkest, luma(picture.At(px + dx, py + dy)));
                ++count.edge;
                float shown = 255;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        shown = std::min(shown, luma(frame.PixelAt(sx + dx, sy + dy).data()));
                if (shown < darkest - 24) ++count.fringe;
            }
        return count;
    }
};

TEST_P(EdgeFringePicture, TransparentEdgesShowNoDarkFringe) {
    const int num = GetParam();
    MainScene game;
    ASSERT_TRUE(game.LoadMain(768, 1024, 0));
    Scene& scene = *game.scene;
    SolveInMainScene(scene, num);
    if (HasFatalFailure()) return;
    const Camera* camera = Camera::Main(scene);
    auto* controller = scene.FindComponent<PuzzleController>();
    ASSERT_TRUE(camera && controller && controller->ObjectsMaterial);
    const Picture picture = LoadPicture(ShippedAssets() / "Textures" / (std::to_string(num) + ".png"));
    ASSERT_GT(picture.width, 0);

    const auto draw = [&](const std::string& name) {
        gl_.drawer->Draw(scene, {768, 1024});
        CapturedFrame frame = gl_.renderer->CaptureFrame();
        const auto folder = std::filesystem::path(TURNSHARD_BINARY_DIR) / "pictures";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(frame.WritePng((folder / name).string()));
        return Fringes(frame, picture, *camera, camera->backgroundColor);
    };
    const Count game_ = draw("fringe-" + std::to_string(num) + ".png");
    // The baseline: the same picture as the file has it, its transparent pixels black.
    controller->ObjectsMaterial->SetTexture(
        "_MainTex", std::make_shared<Texture>(picture.width, picture.height, picture.rgba));
    const Count raw = draw("fringe-" + std::to_string(num) + "-unbled.png");
    std::printf("puzzle %d: %d edge samples; dark fringe %d as drawn, %d with the file's black\n", num,
                game_.edge, game_.fringe, raw.fringe);
    ASSERT_GT(game_.edge, 100) << "enough edge to judge";
    EXPECT_GT(raw.fringe, 20) << "the measure sees the fringe of black transparent pixels";
    EXPECT_LE(game_.fringe * 50, game_.edge) << "at most one edge sample in fifty darker than all around";
}

INSTANTIATE_TEST_SUITE_P(ShippedPuzzles, EdgeFringePicture, ::testing::Values(1, 20),
                         [](const auto& info) { return "Puzzle" + std::to_string(info.param); });

// The solved pizza's outline against the background, drawn with the renderer's multisampling and
// without it in the same run: edge pixels that are a blend of the two (a smooth edge) rather than
// one or the other (a staircase).
class SmoothEdgesPicture : public SolvedFixture<int> {
protected:
    void SetUp() override { OpenWindow(540, 960); }
};

TEST_F(SmoothEdgesPicture, ThePicturesOutlineIsAntiAliased) {
    MainScene game;
    ASSERT_TRUE(game.LoadMain(540, 960, 0));
    Scene& scene = *game.scene;
    SolveInMainScene(scene, 1);
    if (HasFatalFailure()) return;
    const Camera* camera = Camera::Main(scene);
    ASSERT_TRUE(camera);
    const Color bg = camera->backgroundColor;
    const auto luma = [](float r, float g, float b) { return 0.3f * r + 0.59f * g + 0.11f * b; };
    const float background = luma(std::round(bg.r * 255), std::round(bg.g * 255), std::round(bg.b * 255));
    // Along each row, the first pixel from the left that leaves the background, and the one inside it.
    const auto blended = [&](int samples) {
        gl_.renderer->SetMostSamples(samples);
        gl_.drawer->Draw(scene, {540, 960});
        const CapturedFrame frame = gl_.renderer->CaptureFrame();
        int edges = 0, blends = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 1; x + 2 < frame.width; ++x) {
                const auto at = [&](int px) {
                    const auto c = frame.PixelAt(px, y);
                    return luma(c[0], c[1], c[2]);
                };
                if (std::abs(at(x - 1) - background) > 1 || std::abs(at(x) - background) <= 1) continue;
                const float inside = at(x + 2);
                if (std::abs(inside - background) < 30) break;  // not the picture's edge: next row
                ++edges;
                const float share = (at(x) - background) / (inside - background);
                if (share > 0.1f && share < 0.9f) ++blends;
                break;
            }
        std::printf("%d samples: %d of %d outline rows blend into the background\n",
                    gl_.renderer->FrameSamples(), blends, edges);
        return std::pair{edges, blends};
    };
    const auto [plainEdges, plainBlends] = blended(0);
    const auto [smoothEdges, smoothBlends] = blended(4);
    ASSERT_GT(smoothEdges, 100);
    if (gl_.renderer->FrameSamples() < 2) GTEST_SKIP() << "no multisampling on this driver";
    EXPECT_GT(smoothBlends * 2, smoothEdges) << "most outline rows blend";
    EXPECT_GT(smoothBlends, 2 * plainBlends) << "far more than without multisampling";
}

}  // namespace
}  // namespace ts::scenetest

namespace ts::scenetest {
namespace {

// Multisampling is for the 3D pass's edges: a frame of sprites alone (the menu) is drawn straight into
// the window's frame, which spares the software rasteriser the resolve's shaders on the start's first
// frame; the first frame with the body is multisampled again, and looks as the first frame with it did.
class MultisampledFramesPicture : public SolvedFixture<int> {
protected:
    void SetUp() override { OpenWindow(540, 960); }

    // The main scene past the tutorial, its first frame run: the menu.
    static bool OnTheMenu(MainScene& game) {
        if (!game.LoadMain(540, 960, 0)) return false;
        SavedGame::Shared().SetTutorial();
        game.scene->RunFrame(kStep);
        return true;
    }
};

// A first run's first frame holds the tutorial's body, none of whose pieces shows yet: nothing of it goes
// to the GPU until one does.
TEST_F(MultisampledFramesPicture, ABodyIsUploadedWithTheFirstFrameThatShowsOneOfItsPieces) {
    MainScene game;
    ASSERT_TRUE(game.LoadMain(540, 960, 0));
    Scene& scene = *game.scene;
    ASSERT_TRUE(SavedGame::Shared().GetTutorial());
    scene.RunFrame(kStep);
    ASSERT_TRUE(scene.FindComponent<PuzzleObject>()) << "the tutorial's body is made in the first frame";
    ASSERT_FALSE(ShowsPuzzleBody(scene)) << "its pieces appear only after it";
    gl_.drawer->Draw(scene, {540, 960});
    EXPECT_EQ(gl_.drawer->MeshGroupCount(), 0u);
    EXPECT_LT(gl_.renderer->FrameSamples(), 2);
    auto* controller = scene.FindComponent<PuzzleController>();
    ASSERT_TRUE(controller);
    for (float t = 0; t < controller->TimeCreate + 0.1f && !ShowsPuzzleBody(scene); t += kStep)
        scene.RunFrame(kStep);
    ASSERT_TRUE(ShowsPuzzleBody(scene));
    gl_.drawer->Draw(scene, {540, 960});
    EXPECT_EQ(gl_.drawer->MeshGroupCount(), 1u);
}

TEST_F(MultisampledFramesPicture, OnlyFramesThatDrawTheBodyAreMultisampled) {
    MainScene game;
    ASSERT_TRUE(OnTheMenu(game));
    Scene& scene = *game.scene;
    gl_.drawer->Draw(scene, {540, 960});
    EXPECT_LT(gl_.renderer->FrameSamples(), 2) << "the menu: sprites alone";
    const CapturedFrame menu = gl_.renderer->CaptureFrame();
    ASSERT_TRUE(OpenPuzzle(scene, 1));
    for (float t = 0; t < 1.05f; t += kStep) scene.RunFrame(kStep);
    auto* controller = scene.FindComponent<PuzzleController>();
    ASSERT_TRUE(controller);
    for (float t = 0; t < controller->TimeCreate + 0.1f; t += kStep) scene.RunFrame(kStep);
    gl_.drawer->Draw(scene, {540, 960});
    const CapturedFrame once = gl_.renderer->CaptureFrame();
    if (gl_.renderer->FrameSamples() < 2) GTEST_SKIP() << "no multisampling on this driver";
    // Drawn again, resolved as it was: the same pixels, and something else than the menu's.
    gl_.drawer->Draw(scene, {540, 960});
    const CapturedFrame again = gl_.renderer->CaptureFrame();
    EXPECT_EQ(once.rgba, again.rgba);
    EXPECT_NE(once.rgba, menu.rgba);
    std::size_t bodyPixels = 0;
    for (std::size_t i = 0; i + 3 < once.rgba.size(); i += 4)
        bodyPixels += once.rgba[i] != menu.rgba[i] || once.rgba[i + 1] != menu.rgba[i + 1];
    EXPECT_GT(bodyPixels, once.rgba.size() / 4 / 20) << "the body covers a good part of the frame";
}

// Where the driver lets our shader resolve, the 3D pass is multisampled in a layer of its own over a
// frame of one sample a pixel: the puzzle screen must look as when the whole frame is multisampled and
// blitted, up to a level of rounding where a pixel blends the pieces with the background.
TEST_F(MultisampledFramesPicture, TheBodysLayerLooksAsTheWholeFrameMultisampled) {
    MainScene game;
    ASSERT_TRUE(OnTheMenu(game));
    Scene& scene = *game.scene;
    ASSERT_TRUE(OpenPuzzle(scene, 59));
    for (float t = 0; t < 2.5f; t += kStep) scene.RunFrame(kStep);
    ASSERT_TRUE(ShowsPuzzleBody(scene));
    gl_.renderer->SetShaderResolve(false);
    gl_.drawer->Draw(scene, {540, 960});
    const CapturedFrame blitted = gl_.renderer->CaptureFrame();
    if (gl_.renderer->FrameSamples() < 2) GTEST_SKIP() << "no multisampling on this driver";
    gl_.renderer->SetShaderResolve(true);
    gl_.drawer->Draw(scene, {540, 960});
    const CapturedFrame layered = gl_.renderer->CaptureFrame();
    if (!gl_.renderer->ShaderResolves()) GTEST_SKIP() << "this driver resolves by its blit alone";
    ASSERT_TRUE(layered.WritePng(test::PicturePath("puzzle59_layered.png")));
    ASSERT_EQ(layered.rgba.size(), blitted.rgba.size());
    std::size_t differing = 0;
    std::size_t body = 0;
    int most = 0;
    for (std::size_t i = 0; i + 3 < layered.rgba.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(layered.rgba[i + c] - blitted.rgba[i + c]));
        most = std::max(most, d);
        differing += d > 2;
        body += layered.rgba[i] != layered.rgba[0] || layered.rgba[i + 1] != layered.rgba[1];
    }
    std::printf("%zu of %zu pixels differ by more than 2 levels, at most %d\n", differing,
                layered.rgba.size() / 4, most);
    EXPECT_GT(body, layered.rgba.size() / 4 / 50) << "the body is on the screen";
    EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace ts::scenetest
