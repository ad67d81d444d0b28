// The hint's silhouette and the closeness ring as a colour-blind player sees them: the shipped scene
// drawn on Mesa's software rasteriser, each frame passed through the deuteranopia and the protanopia
// simulations (Machado, Oliveira and Fernandes 2009, full severity, on linear RGB), and the cue's
// contrast against what lies behind it measured in every view: it must keep at least nine tenths of
// what full colour vision sees, so that the cue never rests on hue alone, and stay plainly visible
// (kLeast). By day and by night; frames are written under the build folder, one for each view.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "GamePictureFixture.h"
#include "MainSceneKit.h"
#include "app/GameHooks.h"
#include "flow/HintController.h"
#include "platform/graphics/Camera.h"
#include "platform/render/CapturedFrame.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"
#include "support/OffscreenGl.h"

namespace ts::scenetest {
namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr int kBicycle = 59;
// The least contrast a cue keeps in any view. The cues are soft by design (a silhouette, a glow) and
// measure 1.6 to 2.3 in full colour vision; this floor is what they must not fall below.
constexpr double kLeast = 1.5;

using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
    const char* name;
    Matrix matrix;
};
constexpr Vision kVisions[] = {
    {"full", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
};

double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double ToSrgb(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// The first byte of pixel (x, y) (from the bottom-left) in the frame's top-row-first bytes.
std::size_t At(const CapturedFrame& frame, int x, int y) {
    return (static_cast<std::size_t>(frame.height - 1 - y) * static_cast<std::size_t>(frame.width) +
            static_cast<std::size_t>(x)) *
           4;
}

// A pixel as the vision sees it, linear RGB.
std::array<double, 3> Seen(const std::array<std::uint8_t, 4>& p, const Matrix& m) {
    const double in[3] = {ToLinear(p[0] / 255.0), ToLinear(p[1] / 255.0), ToLinear(p[2] / 255.0)};
    std::array<double, 3> out{};
    for (int r = 0; r < 3; ++r) {
        double sum = 0;
        for (int c = 0; c < 3; ++c)
            sum += m[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] * in[c];
        out[static_cast<std::size_t>(r)] = std::clamp(sum, 0.0, 1.0);
    }
    return out;
}

double Luminance(const std::array<double, 3>& linear) {
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The frame as the vision sees it, for a person to look at.
void WriteSeen(const CapturedFrame& frame, const Matrix& m, const std::string& file) {
    CapturedFrame seen = frame;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const auto s = Seen(frame.PixelAt(x, y), m);
            const std::size_t i = At(frame, x, y);
            for (std::size_t c = 0; c < 3; ++c)
                seen.rgba[i + c] = static_cast<std::uint8_t>(std::lround(ToSrgb(s[c]) * 255));
        }
    EXPECT_TRUE(seen.WritePng(test::PicturePath(file))) << file;
}

// The cue's contrast against what lies behind it, as a vision sees it: over the pixels that the cue
// changes (`mask`), the luminance of the cue's frame against that of the frame without it, taken as
// the median over the changed pixels so that edges and a few stray ones do not decide.
double CueContrast(const CapturedFrame& with, const CapturedFrame& without, const std::vector<bool>& mask,
                   const Matrix& m) {
    std::vector<double> contrasts;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            if (!mask[static_cast<std::size_t>(y * with.width + x)]) continue;
            contrasts.push_back(
                Contrast(Luminance(Seen(with.PixelAt(x, y), m)), Luminance(Seen(without.PixelAt(x, y), m))));
        }
    if (contrasts.empty()) return 0;
    std::nth_element(contrasts.begin(), contrasts.begin() + static_cast<long>(contrasts.size() / 2),
                     contrasts.end());
    return contrasts[contrasts.size() / 2];
}

// The pixels where the cue shows: those that differ between the frames by more than `tolerance` in a
// channel.
std::vector<bool> Changed(const CapturedFrame& a, const CapturedFrame& b, int tolerance, int& count) {
    std::vector<bool> mask(static_cast<std::size_t>(a.width * a.height), false);
    count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto p = a.PixelAt(x, y), q = b.PixelAt(x, y);
            bool differs = false;
            for (std::size_t c = 0; c < 3; ++c)
                differs = differs || std::abs(int(p[c]) - int(q[c])) > tolerance;
            mask[static_cast<std::size_t>(y * a.width + x)] = differs;
            count += differs;
        }
    return mask;
}

class ColourVisionPicture : public GamePictureFixture {
protected:
    void Open(bool night) { OpenGame(kWidth, kHeight, night); }
    // Checks the cue in every view; `name` names the frames written.
    void Expect(const CapturedFrame& with, const CapturedFrame& without, const std::string& name) {
        int count = 0;
        const std::vector<bool> mask = Changed(with, without, 6, count);
        ASSERT_GT(count, kWidth * kHeight / 50) << name << ": the cue shows";
        double full = 0;
        for (const Vision& vision : kVisions) {
            const double contrast = CueContrast(with, without, mask, vision.matrix);
            WriteSeen(with, vision.matrix, name + "-" + vision.name + ".png");
            std::cout << name << ", " << vision.name << ": contrast " << contrast << "\n";
            if (vision.name == std::string("full")) full = contrast;
            EXPECT_GE(contrast, kLeast) << name << ", " << vision.name;
            EXPECT_GE(contrast, full * 0.9)
                << name << ", " << vision.name << ": little is lost to the colours";
        }
    }

};

TEST_F(ColourVisionPicture, TheHintAndTheClosenessRingStandOutInEveryColourVision) {
    for (const bool night : {false, true}) {
        const std::string style = night ? "night" : "day";
        SCOPED_TRACE(style);
        Open(night);
        if (IsSkipped()) return;
        // The hint: puzzle 1's silhouette against the background it lies on.
        ASSERT_NE(OpenAndWait(1), nullptr);
        Run(0.5f);
        const CapturedFrame plain = Draw();
        GetScene().FindComponent<HintController>()->Show();
        GetScene().RunFrame(0);
        const CapturedFrame hinted = Draw();
        Expect(hinted, plain, "vision-hint-" + style);
        TearDown();

        // The ring: the bicycle far from its solution (quiet) and near it (4 degrees).
        Open(night);
        PuzzleObject* body = OpenAndWait(kBicycle);
        ASSERT_NE(body, nullptr);
        auto frameAt = [&](float degrees) {
            body->GetTransform().SetEulerAngles({degrees / 2, degrees / 2, 0});
            body->TouchMove({0, 0}, false);
            Run(0.6f);
            return Draw();
        };
        const CapturedFrame quiet = frameAt(40);
        const CapturedFrame near = frameAt(4);
        // Only the band around the picture, where the ring lies: the body moved between the frames.
        CapturedFrame ring = near, behind = quiet;
        const float unit = static_cast<float>(kWidth) / 1080;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const float r = std::hypot(x + 0.5f - kWidth / 2.0f, y + 0.5f - kHeight / 2.0f);
                if (r >= 420 * unit && r <= 600 * unit) continue;
                const std::size_t i = At(ring, x, y);
                for (std::size_t c = 0; c < 4; ++c) ring.rgba[i + c] = behind.rgba[i + c];
            }
        Expect(ring, behind, "vision-ring-" + style);
        TearDown();
    }
}

}  // namespace
}  // namespace ts::scenetest
