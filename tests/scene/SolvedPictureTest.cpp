// Solved puzzles as the player sees them: the main scene on Mesa's software rasteriser through an
// offscreen SDL window and the game's SceneDrawer. Each puzzle is solved by the controller's own
// finger moves, the final roll plays out, and the frame (written under the build folder) must show
// the puzzle's picture where it is opaque and the camera's background where it is see-through.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "MainSceneKit.h"
#include "app/GameHooks.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/Texture.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/RectTransform.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"

namespace ts::scenetest {
namespace {

constexpr int kWidth = 540;  // a phone screen held upright, as the window opens by default
constexpr int kHeight = 960;
constexpr float kStep = 1.0f / 60;
constexpr float kPictureUnits = 6;      // the picture square's side in world units, as the maker cuts it
constexpr float kEdgeMarginPixels = 2;  // samples stay this far from any piece's outline
constexpr int kGridStep = 6;            // picture texels between samples

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    const std::uint8_t* At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

Picture LoadPicture(const std::filesystem::path& file) {
    Picture picture;
    int channels = 0;
    if (stbi_uc* pixels = stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 4)) {
        picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height * 4);
        stbi_image_free(pixels);
    }
    return picture;
}

// A piece's outline in world x and y: the edges used by one triangle only.
struct Segment {
    Vec2 a;
    Vec2 b;
};

float DistanceToSegment(Vec2 p, const Segment& s) {
    const Vec2 d = s.b - s.a;
    const float length2 = glm::dot(d, d);
    const float t = length2 > 0 ? std::clamp(glm::dot(p - s.a, d) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (s.a + d * t));
}

void AddOutline(const MeshRenderer& renderer, std::vector<Segment>& out) {
    const Mesh& mesh = *renderer.mesh;
    const Mat4 toWorld = renderer.GetTransform().LocalToWorld();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = mesh.indices[i + k];
            const std::uint32_t b = mesh.indices[i + (k + 1) % 3];
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    std::sort(edges.begin(), edges.end());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const bool shared =
            (i > 0 && edges[i - 1] == edges[i]) || (i + 1 < edges.size() && edges[i + 1] == edges[i]);
        if (shared) continue;
        const Vec3 a = Vec3(toWorld * glm::vec4(mesh.positions[edges[i].first], 1));
        const Vec3 b = Vec3(toWorld * glm::vec4(mesh.positions[edges[i].second], 1));
        out.push_back({{a.x, a.y}, {b.x, b.y}});
    }
}

void CollectOutlines(const SceneObject& object, std::vector<Segment>& out) {
    if (const auto* renderer = object.GetComponent<MeshRenderer>(); renderer && renderer->mesh)
        AddOutline(*renderer, out);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectOutlines(object.Child(i), out);
}

int ChannelError(const std::uint8_t* frame, const float* expected) {
    int worst = 0;
    for (int c = 0; c < 3; ++c)
        worst = std::max(worst, static_cast<int>(std::lround(std::abs(frame[c] - expected[c]))));
    return worst;
}

struct Errors {
    std::vector<int> opaque;       // per opaque sample: largest channel difference from the picture
    std::vector<int> transparent;  // per see-through sample: largest difference from the background

    static double Mean(const std::vector<int>& e) {
        double sum = 0;
        for (int v : e) sum += v;
        return e.empty() ? 0 : sum / static_cast<double>(e.size());
    }
    static int Percentile95(std::vector<int> e) {
        if (e.empty()) return 0;
        std::sort(e.begin(), e.end());
        return e[(e.size() * 95) / 100];
    }
    static int Max(const std::vector<int>& e) {
        return e.empty() ? 0 : *std::max_element(e.begin(), e.end());
    }

    // The picture within a small colour error (the texture is filtered, the art has fine lines: the
    // camera stands back far enough for any body to stay in view while it turns, so the 1024 texels of
    // a picture fall on about 410 pixels of a 540-pixel-wide screen), the background within the one
    // step of rounding that its clear colour may take.
    bool Matches() const {
        return Mean(opaque) < 2.0 && Percentile95(opaque) <= 8 && Mean(transparent) <= 1.0 &&
               Max(transparent) <= 1;
    }
    std::string Describe() const {
        char text[200];
        std::snprintf(
            text, sizeof text,
            "%zu picture samples: error mean %.2f, 95th percentile %d; %zu background samples: mean "
            "%.2f, largest %d",
            opaque.size(), Mean(opaque), Percentile95(opaque), transparent.size(), Mean(transparent),
            Max(transparent));
        return text;
    }
};

// An offscreen window of a given size with the game's renderer, and the comparison of a frame with a
// puzzle's picture.
template <typename Param>
class SolvedFixture : public ::testing::TestWithParam<Param> {
protected:
    // Skips the test where no GL ES 3.0 context can be had.
    void OpenWindow(int width, int height) {
        std::string error;
        window_ =
            SdlWindow::Open({.width = width, .height = height, .vsync = false, .offscreen = true}, &error);
        if (window_) renderer_ = Renderer::Create(&error);
        if (!window_ || !renderer_) GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << error;
        ASSERT_EQ(window_->DrawableSize(), glm::ivec2(width, height));
        drawer_ = std::make_unique<SceneDrawer>(*renderer_);
    }
    void TearDown() override {
        drawer_.reset();
        renderer_.reset();
        window_.reset();
    }

    // Compares the frame with `picture` laid over the square of kPictureUnits around `centre`.
    Errors Compare(const CapturedFrame& frame, const Picture& picture, const Camera& camera, Vec3 centre,
                   const std::vector<Segment>& outlines, const Color& background) const {
        const float half = kPictureUnits / 2;
        const Vec3 low = camera.WorldToScreenPoint(centre + Vec3(-half, -half, 0), frame.width, frame.height);
        const Vec3 high = camera.WorldToScreenPoint(centre + Vec3(half, half, 0), frame.width, frame.height);
        const float pixelsPerUnit = (high.x - low.x) / kPictureUnits;
        const float texelsPerPixel = static_cast<float>(picture.width) / (high.x - low.x);
        // GL writes the clear colour as bytes, rounded to the nearest.
        const float backgroundBytes[3] = {std::round(background.r * 255), std::round(background.g * 255),
                                          std::round(background.b * 255)};
        // The texels a screen pixel shows, and a margin on each side for the cut-out's edge.
        const int footprint = static_cast<int>(std::ceil(texelsPerPixel));
        const int reach = footprint + static_cast<int>(std::ceil(kEdgeMarginPixels * texelsPerPixel));

        Errors errors;
        for (int py = kGridStep / 2; py < picture.height; py += kGridStep) {
            for (int px = kGridStep / 2; px < picture.width; px += kGridStep) {
                // The picture point, in world space, and the screen pixel it falls in.
                const Vec3 world = centre + Vec3((px + 0.5f) / picture.width * kPictureUnits - half,
                                                 half - (py + 0.5f) / picture.height * kPictureUnits, 0);
                const Vec3 screen = camera.WorldToScreenPoint(world, frame.width, frame.height);
                const int sx = static_cast<int>(std::floor(screen.x));
                const int sy = static_cast<int>(std::floor(screen.y));
                if (sx < 0 || sy < 0 || sx >= frame.width || sy >= frame.height) continue;

                int lowest = 255;
                int highest = 0;
                for (int dy = -reach; dy <= reach; ++dy) {
                    for (int dx = -reach; dx <= reach; ++dx) {
                        const int alpha = picture.At(px + dx, py + dy)[3];
                        lowest = std::min(lowest, alpha);
                        highest = std::max(highest, alpha);
                    }
                }
                const auto shown = frame.PixelAt(sx, sy);
                if (highest < 26) {  // see-through all around: the background
                    errors.transparent.push_back(ChannelError(shown.data(), backgroundBytes));
                    continue;
                }
                if (lowest <= 230) continue;  // near the picture's edge: the cut-out decides

                const Vec2 at{world.x, world.y};
                const bool nearOutline = std::any_of(outlines.begin(), outlines.end(), [&](const Segment& s) {
                    return DistanceToSegment(at, s) * pixelsPerUnit < kEdgeMarginPixels;
                });
                if (nearOutline) continue;

                // What the pixel should show: the picture averaged over the pixel's footprint around the
                // point its centre sees (the texture is sampled from its mipmaps at this size).
                const float u = (sx + 0.5f - low.x) / (high.x - low.x) * picture.width;
                const float v = (1.0f - (sy + 0.5f - low.y) / (high.y - low.y)) * picture.height;
                float expected[3] = {0, 0, 0};
                int count = 0;
                const int x0 = static_cast<int>(std::floor(u - texelsPerPixel / 2));
                const int y0 = static_cast<int>(std::floor(v - texelsPerPixel / 2));
                for (int y = y0; y < y0 + footprint; ++y) {
                    for (int x = x0; x < x0 + footprint; ++x) {
                        const std::uint8_t* texel = picture.At(x, y);
                        for (int c = 0; c < 3; ++c) expected[c] += texel[c];
                        ++count;
                    }
                }
                for (float& c : expected) c /= static_cast<float>(count);
                errors.opaque.push_back(ChannelError(shown.data(), expected));
            }
        }
        return errors;
    }

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SceneDrawer> drawer_;
};

class SolvedPicture : public SolvedFixture<int> {
protected:
    void SetUp() override { OpenWindow(kWidth, kHeight); }
};

// Opens puzzle `num` in the main scene, solves it with the controller's own finger moves and lets the
// roll and the celebration run out, leaving the solved body.
void SolveInMainScene(Scene& scene, int num) {
    SavedGame::Shared().SetTutorial();  // the tutorial has been played: every puzzle turns freely
    scene.RunFrame(kStep);
    ASSERT_TRUE(OpenPuzzle(scene, num));  // as from its menu tile: behind the curtain, a second later
    for (float t = 0; t < 1.05f; t += kStep) scene.RunFrame(kStep);
    auto* controller = scene.FindComponent<PuzzleController>();
    auto* body = scene.FindComponent<PuzzleObject>();
    ASSERT_TRUE(controller && body);
    for (float t = 0; t < controller->TimeCreate + 0.1f; t += kStep) scene.RunFrame(kStep);

    // The start turn is a tilt a about the world's right axis after a swing b about its vertical:
    // read both back from the body and undo them with two finger moves, the tilt first.
    const Quat start = body->GetTransform().Rotation();
    const Vec3 up = start * Vec3(0, 1, 0);
    const float a = glm::degrees(std::atan2(up.z, up.y));
    const Vec3 forward = (AngleAxis(-a, {1, 0, 0}) * start) * Vec3(0, 0, 1);
    const float b = glm::degrees(std::atan2(forward.x, forward.z));
    controller->TouchMove({0, -a});
    controller->TouchMove({b, 0});
    ASSERT_TRUE(SavedGame::Shared().GetCompletePuzzle(num)) << "the second move solves puzzle " << num;
    controller->EndTouch();
    // The roll, then the celebration (its picture and sparks) runs out, leaving the solved body.
    for (float t = 0; t < controller->TimeCompleteRotate + 2.5f; t += kStep) scene.RunFrame(kStep);
    const Vec3 angles = body->GetTransform().EulerAngles();
    ASSERT_LT(std::min(angles.z, 360 - angles.z), 1e-3f) << "rolled upright";
}

TEST_P(SolvedPicture, TheSolvedBodyShowsItsPictureOverTheBackground) {
    const int num = GetParam();
    MainScene game;
    ASSERT_TRUE(game.LoadMain(kWidth, kHeight, 0));
    Scene& scene = *game.scene;
    SolveInMainScene(scene, num);
    if (HasFatalFailure()) return;
    auto* body = scene.FindComponent<PuzzleObject>();

    drawer_->Draw(scene, {kWidth, kHeight});
    const CapturedFrame frame = renderer_->CaptureFrame();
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
    drawer_->Draw(scene, {screen.width, screen.height});
    const CapturedFrame frame = renderer_->CaptureFrame();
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
                for (const auto& [dx, dy] : {std::pair{2, 0}, std::pair{-2, 0}, std::pair{0, 2}, std::pair{0, -2}})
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
                        if (picture.At(px + dx, py + dy)[3] >= 250) darkest = std::min(darkest, luma(picture.At(px + dx, py + dy)));
                ++count.edge;
                float shown = 255;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) shown = std::min(shown, luma(frame.PixelAt(sx + dx, sy + dy).data()));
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
        drawer_->Draw(scene, {768, 1024});
        CapturedFrame frame = renderer_->CaptureFrame();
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

}  // namespace
}  // namespace ts::scenetest

namespace ts::scenetest {
namespace {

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
        renderer_->SetMostSamples(samples);
        drawer_->Draw(scene, {540, 960});
        const CapturedFrame frame = renderer_->CaptureFrame();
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
        std::printf("%d samples: %d of %d outline rows blend into the background\n", renderer_->FrameSamples(),
                    blends, edges);
        return std::pair{edges, blends};
    };
    const auto [plainEdges, plainBlends] = blended(0);
    const auto [smoothEdges, smoothBlends] = blended(4);
    ASSERT_GT(smoothEdges, 100);
    if (renderer_->FrameSamples() < 2) GTEST_SKIP() << "no multisampling on this driver";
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
class MultisampledFrames : public SolvedFixture<int> {
protected:
    void SetUp() override { OpenWindow(540, 960); }
};

// A first run's first frame holds the tutorial's body, none of whose pieces shows yet: nothing of it goes
// to the GPU until one does.
TEST_F(MultisampledFrames, ABodyIsUploadedWithTheFirstFrameThatShowsOneOfItsPieces) {
    MainScene game;
    ASSERT_TRUE(game.LoadMain(540, 960, 0));
    Scene& scene = *game.scene;
    ASSERT_TRUE(SavedGame::Shared().GetTutorial());
    scene.RunFrame(kStep);
    ASSERT_TRUE(scene.FindComponent<PuzzleObject>()) << "the tutorial's body is made in the first frame";
    ASSERT_FALSE(ShowsPuzzleBody(scene)) << "its pieces appear only after it";
    drawer_->Draw(scene, {540, 960});
    EXPECT_EQ(drawer_->MeshGroupCount(), 0u);
    EXPECT_LT(renderer_->FrameSamples(), 2);
    auto* controller = scene.FindComponent<PuzzleController>();
    ASSERT_TRUE(controller);
    for (float t = 0; t < controller->TimeCreate + 0.1f && !ShowsPuzzleBody(scene); t += kStep)
        scene.RunFrame(kStep);
    ASSERT_TRUE(ShowsPuzzleBody(scene));
    drawer_->Draw(scene, {540, 960});
    EXPECT_EQ(drawer_->MeshGroupCount(), 1u);
}

TEST_F(MultisampledFrames, OnlyFramesThatDrawTheBodyAreMultisampled) {
    MainScene game;
    ASSERT_TRUE(game.LoadMain(540, 960, 0));
    Scene& scene = *game.scene;
    SavedGame::Shared().SetTutorial();
    scene.RunFrame(kStep);
    drawer_->Draw(scene, {540, 960});
    EXPECT_LT(renderer_->FrameSamples(), 2) << "the menu: sprites alone";
    const CapturedFrame menu = renderer_->CaptureFrame();
    ASSERT_TRUE(OpenPuzzle(scene, 1));
    for (float t = 0; t < 1.05f; t += kStep) scene.RunFrame(kStep);
    auto* controller = scene.FindComponent<PuzzleController>();
    ASSERT_TRUE(controller);
    for (float t = 0; t < controller->TimeCreate + 0.1f; t += kStep) scene.RunFrame(kStep);
    drawer_->Draw(scene, {540, 960});
    const CapturedFrame once = renderer_->CaptureFrame();
    if (renderer_->FrameSamples() < 2) GTEST_SKIP() << "no multisampling on this driver";
    // Drawn again, resolved as it was: the same pixels, and something else than the menu's.
    drawer_->Draw(scene, {540, 960});
    const CapturedFrame again = renderer_->CaptureFrame();
    EXPECT_EQ(once.rgba, again.rgba);
    EXPECT_NE(once.rgba, menu.rgba);
    std::size_t bodyPixels = 0;
    for (std::size_t i = 0; i + 3 < once.rgba.size(); i += 4)
        bodyPixels += once.rgba[i] != menu.rgba[i] || once.rgba[i + 1] != menu.rgba[i + 1];
    EXPECT_GT(bodyPixels, once.rgba.size() / 4 / 20) << "the body covers a good part of the frame";
}

}  // namespace
}  // namespace ts::scenetest
