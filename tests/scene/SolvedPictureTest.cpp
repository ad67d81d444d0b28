// Solved puzzles as the player sees them: the main scene on Mesa's software rasteriser through an
// offscreen SDL window and the game's SceneDrawer. Each puzzle is solved by the controller's own
// finger moves, the final roll plays out, and the frame (written under the build folder) must show
// the puzzle's picture where it is opaque and the camera's background where it is see-through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "MainSceneKit.h"
#include "app/GameHooks.h"
#include "platform/backend/desktop/window/SdlWindow.h"
#include "SolvedPictureKit.h"
#include "platform/graphics/Camera.h"
#include "platform/render/CapturedFrame.h"
#include "puzzle/PuzzleObject.h"

namespace ts::scenetest {
namespace {

class SolvedPicture : public SolvedFixture<int> {
protected:
    void SetUp() override { OpenWindow(kWidth, kHeight); }
};

TEST_P(SolvedPicture, TheSolvedBodyShowsItsPictureOverTheBackground) {
    const int num = GetParam();
    MainScene game;
    ASSERT_TRUE(game.LoadMain(kWidth, kHeight, 0));
    Scene& scene = *game.scene;
    SolveInMainScene(scene, num);
    if (HasFatalFailure()) return;
    auto* body = scene.FindComponent<PuzzleObject>();

    gl_.drawer->Draw(scene, {kWidth, kHeight});
    const CapturedFrame frame = gl_.renderer->CaptureFrame();
    ASSERT_FALSE(frame.Empty());
    const auto folder = std::filesystem::path(TURNSHARD_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(folder);
    const auto file = folder / ("solved-" + std::to_string(num) + ".png");
    EXPECT_TRUE(frame.WritePng(file.string())) << file;

    const Camera* camera = Camera::Main(scene);
    ASSERT_NE(camera, nullptr);
    std::vector<Segment> outlines;
    CollectOutlines(body->Object(), outlines);
    ASSERT_FALSE(outlines.empty());
    const auto textures = ShippedAssets() / "Textures";
    const Picture picture = LoadPicture(textures / (std::to_string(num) + ".png"));
    ASSERT_GT(picture.width, 0);
    const Vec3 centre = body->GetTransform().Position();

    const Errors errors = Compare(frame, picture, *camera, centre, outlines, camera->backgroundColor);
    ASSERT_GT(errors.opaque.size(), 1000u) << "enough of the picture is opaque to judge";
    ASSERT_GT(errors.transparent.size(), 500u) << "and enough of it see-through";
    EXPECT_TRUE(errors.Matches()) << errors.Describe() << " " << file;

    // The measure tells pictures apart: another puzzle's picture, or this one mirrored, fails it.
    const Picture other = LoadPicture(textures / (std::to_string(num == 59 ? 58 : num + 1) + ".png"));
    Picture mirrored = picture;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            std::copy_n(picture.At(picture.width - 1 - x, y), 4,
                        &mirrored.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4]);
    for (const Picture* wrong : {&other, static_cast<const Picture*>(&mirrored)}) {
        const Errors off = Compare(frame, *wrong, *camera, centre, outlines, camera->backgroundColor);
        EXPECT_FALSE(off.Matches()) << off.Describe();
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedPuzzles, SolvedPicture, ::testing::Values(0, 12, 37, 59),
                         [](const auto& info) { return "Puzzle" + std::to_string(info.param); });

// Every shape of screen the game may get, phones upright and a desktop window of any size: the whole
// picture in view, clear of the edges, and whole, with no line of background between pieces that
// meet in it.
struct ScreenCase {
    const char* name;
    int width;
    int height;
    int puzzle;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) {
    *out << screen.width << "x" << screen.height << ", puzzle " << screen.puzzle;
}

class EveryScreenSolvedPicture : public SolvedFixture<ScreenCase> {
protected:
    void SetUp() override { OpenWindow(GetParam().width, GetParam().height); }
};

// The pixels at least `threshold` away from `background` in some channel, as a box; empty when none.
struct PixelBox {
    int left = 0;
    int bottom = 0;
    int right = -1;  // inclusive
    int top = -1;
    bool Empty() const { return right < left; }
};

int ColourDistance(const std::uint8_t* a, const std::uint8_t* b) {
    int worst = 0;
    for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])));
    return worst;
}

PixelBox BoxOfPicture(const CapturedFrame& frame, const std::uint8_t* background, int threshold) {
    PixelBox box{frame.width, frame.height, -1, -1};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (ColourDistance(frame.PixelAt(x, y).data(), background) < threshold) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = std::min(box.bottom, y);
            box.top = std::max(box.top, y);
        }
    }
    return box;
}

// Texels whose alpha is full within `radius` texels all around: the picture's inside, away from its
// cut-out edge.
std::vector<std::uint8_t> SolidInside(const Picture& picture, int radius) {
    const auto index = [&](int x, int y) { return static_cast<std::size_t>(y) * picture.width + x; };
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(picture.width) * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        int run = 0;  // full texels in a row ending here
        std::vector<int> runs(picture.width);
        for (int x = 0; x < picture.width; ++x) {
            run = picture.At(x, y)[3] == 255 ? run + 1 : 0;
            runs[x] = run;
        }
        for (int x = radius; x + radius < picture.width; ++x)
            rows[index(x, y)] = runs[x + radius] > 2 * radius;
    }
    std::vector<std::uint8_t> solid(rows.size(), 0);
    for (int x = 0; x < picture.width; ++x) {
        int run = 0;
        for (int y = 0; y < picture.height; ++y) {
            run = rows[index(x, y)] ? run + 1 : 0;
            if (run > 2 * radius) solid[index(x, y - radius)] = 1;
        }
    }
    return solid;
}

TEST_P(EveryScreenSolvedPicture, TheWholePictureIsInViewAndItsPiecesMeet) {
    const ScreenCase& screen = GetParam();
    MainScene game;
    ASSERT_TRUE(game.LoadMain(screen.width, screen.height, 0));
    Scene& scene = *game.scene;
    SolveInMainScene(scene, screen.puzzle);
    if (HasFatalFailure()) return;
    // The hint and the completion picture (at the size its effect starts from) lie over the body,
    // whatever the screen.
    const Camera* camera = Camera::Main(scene);
    ASSERT_NE(camera, nullptr);
    const float half = kPictureUnits / 2;
    const Vec3 centre = scene.FindComponent<PuzzleObject>()->GetTransform().Position();
    const Vec3 squareLow =
        camera->WorldToScreenPoint(centre - Vec3(half, half, 0), screen.width, screen.height);
    const Vec3 squareHigh =
        camera->WorldToScreenPoint(centre + Vec3(half, half, 0), screen.width, screen.height);
    for (const char* path : {"Backdrop/HintImage", "Backdrop/CompleteEffectImage"}) {
        SceneObject* image = scene.Find(path);
        ASSERT_TRUE(image && image->GetComponent<RectTransform>()) << path;
        const UiRect scaled = image->GetComponent<RectTransform>()->ScreenRect();
        const Vec2 grown = Vec2(image->GetTransform().LocalScale());
        const UiRect rect{scaled.x + scaled.width * (1 - 1 / grown.x) / 2,
                          scaled.y + scaled.height * (1 - 1 / grown.y) / 2, scaled.width / grown.x,
                          scaled.height / grown.y};
        EXPECT_NEAR(rect.x, squareLow.x, 1.5f) << path;
        EXPECT_NEAR(rect.y, squareLow.y, 1.5f) << path;
        EXPECT_NEAR(rect.x + rect.width, squareHigh.x, 1.5f) << path;
        EXPECT_NEAR(rect.y + rect.height, squareHigh.y, 1.5f) << path;
    }

    // The 3D pass alone: the buttons would stand out from the background as much as the picture.
    SceneObject* canvas = scene.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    canvas->SetActive(false);
    gl_.drawer->Draw(scene, {screen.width, screen.height});
    const CapturedFrame frame = gl_.renderer->CaptureFrame();
    ASSERT_FALSE(frame.Empty());
    const auto folder = std::filesystem::path(TURNSHARD_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(folder);
    const auto file = folder / ("solved-" + std::string(screen.name) + ".png");
    EXPECT_TRUE(frame.WritePng(file.string())) << file;

    const Color& clear = camera->backgroundColor;
    const std::uint8_t background[3] = {static_cast<std::uint8_t>(std::lround(clear.r * 255)),
                                        static_cast<std::uint8_t>(std::lround(clear.g * 255)),
                                        static_cast<std::uint8_t>(std::lround(clear.b * 255))};
    const Picture picture =
        LoadPicture(ShippedAssets() / "Textures" / (std::to_string(screen.puzzle) + ".png"));
    ASSERT_GT(picture.width, 0);

    // Where the picture's opaque part should land, by the camera, and where it did land.
    PixelBox opaque{picture.width, picture.height, -1, -1};  // texels, top row 0
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y)[3] >= 128) {
                opaque.left = std::min(opaque.left, x);
                opaque.right = std::max(opaque.right, x);
                opaque.bottom = std::min(opaque.bottom, y);
                opaque.top = std::max(opaque.top, y);
            }
    const auto texelToWorld = [&](float x, float y) {
        return centre +
               Vec3(x / picture.width * kPictureUnits - half, half - y / picture.height * kPictureUnits, 0);
    };
    const Vec3 low =
        camera->WorldToScreenPoint(texelToWorld(opaque.left, opaque.top + 1), screen.width, screen.height);
    const Vec3 high = camera->WorldToScreenPoint(texelToWorld(opaque.right + 1, opaque.bottom), screen.width,
                                                 screen.height);
    const PixelBox drawn = BoxOfPicture(frame, background, 6);
    ASSERT_FALSE(drawn.Empty()) << file;
    const float slack = 3;
    EXPECT_NEAR(drawn.left, low.x, slack) << file;
    EXPECT_NEAR(drawn.right + 1, high.x, slack) << file;
    EXPECT_NEAR(drawn.bottom, low.y, slack) << file;
    EXPECT_NEAR(drawn.top + 1, high.y, slack) << file;
    // Clear of every edge by 2 percent of the screen's smaller side.
    const int margin = static_cast<int>(0.02f * static_cast<float>(std::min(screen.width, screen.height)));
    EXPECT_GE(drawn.left, margin) << file;
    EXPECT_GE(drawn.bottom, margin) << file;
    EXPECT_LT(drawn.right, screen.width - margin) << file;
    EXPECT_LT(drawn.top, screen.height - margin) << file;

    // Inside the picture, away from its cut-out edge, no pixel shows the background unless the
    // picture itself has that colour there: between pieces that meet, nothing shows through.
    const float texelsPerPixel = static_cast<float>(picture.width) / (squareHigh.x - squareLow.x);
    const std::vector<std::uint8_t> solid =
        SolidInside(picture, static_cast<int>(std::ceil(3 * texelsPerPixel)));
    int inside = 0;
    std::vector<glm::ivec2> cracks;
    for (int y = std::max(0, static_cast<int>(squareLow.y));
         y < std::min(frame.height, static_cast<int>(squareHigh.y)); ++y) {
        for (int x = std::max(0, static_cast<int>(squareLow.x));
             x < std::min(frame.width, static_cast<int>(squareHigh.x)); ++x) {
            const int u =
                static_cast<int>((x + 0.5f - squareLow.x) / (squareHigh.x - squareLow.x) * picture.width);
            const int v = static_cast<int>((1 - (y + 0.5f - squareLow.y) / (squareHigh.y - squareLow.y)) *
                                           picture.height);
            if (u < 0 || v < 0 || u >= picture.width || v >= picture.height) continue;
            if (!solid[static_cast<std::size_t>(v) * picture.width + u]) continue;
            ++inside;
            if (ColourDistance(picture.At(u, v), background) < 40) continue;  // the art's own light parts
            if (ColourDistance(frame.PixelAt(x, y).data(), background) <= 3) cracks.emplace_back(x, y);
        }
    }
    EXPECT_GT(inside, 1000) << "enough of the picture is solid to judge";
    EXPECT_TRUE(cracks.empty()) << cracks.size() << " background pixels inside the picture, the first at ("
                                << (cracks.empty() ? 0 : cracks[0].x) << ", "
                                << (cracks.empty() ? 0 : cracks[0].y) << ") " << file;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EveryScreenSolvedPicture,
    ::testing::Values(ScreenCase{"9x16", 540, 960, 37}, ScreenCase{"9x19_5", 540, 1170, 12},
                      ScreenCase{"9x20", 432, 960, 59}, ScreenCase{"300x900", 300, 900, 37},
                      ScreenCase{"3x4", 720, 960, 12}, ScreenCase{"16x9", 960, 540, 59},
                      ScreenCase{"800x600", 800, 600, 37}, ScreenCase{"1366x706", 1366, 706, 12}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts::scenetest
