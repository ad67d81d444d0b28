#pragma once
// What the solved-picture tests share: the main scene solved by the controller's own finger moves,
// the puzzle's picture read from its file, the pieces' outlines, and an offscreen window with the
// game's renderer whose frame is compared with the picture, sample by sample.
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

#include "app/GameHooks.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/RectTransform.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "scene/MainSceneKit.h"
#include "support/OffscreenGl.h"

namespace ts::scenetest {

inline constexpr int kWidth = 540;  // a phone screen held upright, as the window opens by default
inline constexpr int kHeight = 960;
inline constexpr float kStep = 1.0f / 60;
inline constexpr float kPictureUnits = 6;  // the picture square's side in world units, as the maker cuts it
inline constexpr float kEdgeMarginPixels = 2;  // samples stay this far from any piece's outline
inline constexpr int kGridStep = 6;            // picture texels between samples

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

inline Picture LoadPicture(const std::filesystem::path& file) {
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

inline float DistanceToSegment(Vec2 p, const Segment& s) {
    const Vec2 d = s.b - s.a;
    const float length2 = glm::dot(d, d);
    const float t = length2 > 0 ? std::clamp(glm::dot(p - s.a, d) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (s.a + d * t));
}

inline void AddOutline(const MeshRenderer& renderer, std::vector<Segment>& out) {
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

inline void CollectOutlines(const SceneObject& object, std::vector<Segment>& out) {
    if (const auto* renderer = object.GetComponent<MeshRenderer>(); renderer && renderer->mesh)
        AddOutline(*renderer, out);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectOutlines(object.Child(i), out);
}

inline int ChannelError(const std::uint8_t* frame, const float* expected) {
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
        if (!gl_.Open(width, height) || !gl_.Ready())
            GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << gl_.error;
        ASSERT_EQ(gl_.Size(), glm::ivec2(width, height));
    }
    void TearDown() override { gl_.Close(); }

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

    test::OffscreenGl gl_;
};

// Opens puzzle `num` in the main scene, solves it with the controller's own finger moves and lets the
// roll and the celebration run out, leaving the solved body.
inline void SolveInMainScene(Scene& scene, int num) {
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

}  // namespace ts::scenetest
