// The moment of play as the player sees it, on Mesa's software rasteriser through an offscreen window
// and the game's SceneDrawer, in the shipped scene: the closeness ring rising as the body nears its
// solution, the hint's silhouette lying behind the shards that keep their own colours, and the solved
// screen's celebration, by day and by night. Frames are written under the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "GamePictureFixture.h"
#include "MainSceneKit.h"
#include "app/GameHooks.h"
#include "flow/ClosenessCue.h"
#include "flow/HintController.h"
#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/graphics/Camera.h"
#include "platform/render/CapturedFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"
#include "support/OffscreenGl.h"

namespace ts::scenetest {
namespace {

constexpr int kBicycle = 59;  // 120 pieces, the most of any puzzle

struct Style {
    const char* name;
    bool night;
};
constexpr Style kStyles[] = {{"day", false}, {"night", true}};

class MomentOfPlayPicture : public GamePictureFixture {
protected:
    void Open(int width, int height, bool night) {
        OpenGame(width, height, night);
        if (IsSkipped() || HasFatalFailure()) return;
        background_ = Camera::Main(GetScene())->backgroundColor;
    }
    // How far the pixels of a band around the body's picture stand out from the background: the sum
    // of their channel differences, over the pixels in the band.
    double StandOut(const CapturedFrame& frame, float innerRadius, float outerRadius) const {
        const float bg[3] = {std::round(background_.r * 255), std::round(background_.g * 255),
                             std::round(background_.b * 255)};
        const float cx = static_cast<float>(width_) / 2;
        const float cy = static_cast<float>(height_) / 2;
        double sum = 0;
        int count = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const float r =
                    std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                if (r < innerRadius || r > outerRadius) continue;
                const auto p = frame.PixelAt(x, y);
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(static_cast<float>(p[static_cast<std::size_t>(c)]) - bg[c]);
                ++count;
            }
        }
        return count > 0 ? sum / count : 0;
    }

    Color background_;
};

TEST_F(MomentOfPlayPicture, TheClosenessRingRisesAsTheBicycleNearsItsSolution) {
    for (const Style& style : kStyles) {
        Open(540, 960, style.night);
        if (IsSkipped()) return;
        PuzzleObject* body = OpenAndWait(kBicycle);
        ASSERT_NE(body, nullptr);
        auto* cue = GetScene().FindComponent<ClosenessCue>();
        ASSERT_NE(cue, nullptr);
        // The ring lies around the picture: between its rim (half the 818-unit picture, on a canvas
        // 1080 units wide) and the screen's edge, above and below the body.
        const float unit = static_cast<float>(width_) / 1080;
        double previous = -1;
        double far = 0;
        for (const float degrees : {40.0f, 20.0f, 8.0f, 4.0f}) {
            body->GetTransform().SetEulerAngles({degrees / 2, degrees / 2, 0});
            body->TouchMove({0, 0}, false);  // the pieces follow, upright
            Run(0.6f);
            EXPECT_NEAR(body->DistanceToSolution(), degrees, 0.01f);
            const CapturedFrame frame =
                Draw(std::string("closeness-") + style.name + "-" + std::to_string(int(degrees)) + ".png");
            const double standOut = StandOut(frame, 420 * unit, 600 * unit);
            if (degrees == 40) {
                far = standOut;
                EXPECT_EQ(cue->Shown(), 0.0f) << style.name << ": quiet far from the solution";
            } else {
                EXPECT_GT(standOut, previous + 1.0) << style.name << " at " << degrees << " degrees";
            }
            previous = standOut;
        }
        EXPECT_GT(previous, far + 8) << style.name << ": near the solution the ring stands out clearly";
        TearDown();
    }
}

// Pixels of `frame` that differ from `colour` by more than `tolerance` in some channel.
bool Differs(const std::array<std::uint8_t, 4>& p, const Color& colour, int tolerance) {
    const float c[3] = {colour.r * 255, colour.g * 255, colour.b * 255};
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<float>(p[static_cast<std::size_t>(i)]) - c[i]) >
            static_cast<float>(tolerance))
            return true;
    return false;
}

TEST_F(MomentOfPlayPicture, TheHintLiesBehindTheShardsWhichKeepTheirColours) {
    struct Screen {
        const char* name;
        int width, height;
    };
    for (const Screen screen : {Screen{"phone", 540, 960}, Screen{"tablet", 768, 1024}}) {
        for (const Style& style : kStyles) {
            SCOPED_TRACE(std::string(screen.name) + ", " + style.name);
            Open(screen.width, screen.height, style.night);
            if (IsSkipped()) return;
            ASSERT_NE(OpenAndWait(1), nullptr);
            Run(0.5f);
            const std::string name = std::string(screen.name) + "-" + style.name;
            const CapturedFrame plain = Draw("hint-off-" + name + ".png");
            GetScene().FindComponent<HintController>()->Show();
            GetScene().RunFrame(0);
            const CapturedFrame hinted = Draw("hint-" + name + ".png");
            ASSERT_EQ(plain.width, hinted.width);
            int shards = 0, shardsChanged = 0, silhouette = 0;
            for (int y = 0; y < plain.height; ++y) {
                for (int x = 0; x < plain.width; ++x) {
                    const auto before = plain.PixelAt(x, y);
                    const auto after = hinted.PixelAt(x, y);
                    if (Differs(before, background_, 6)) {
                        ++shards;
                        // A shard pixel shows the same colour with the hint as without it, but where
                        // its smoothed edge lets what lies behind show through.
                        const bool inside = x > 0 && y > 0 && x + 1 < plain.width && y + 1 < plain.height &&
                                            Differs(plain.PixelAt(x - 1, y), background_, 6) &&
                                            Differs(plain.PixelAt(x + 1, y), background_, 6) &&
                                            Differs(plain.PixelAt(x, y - 1), background_, 6) &&
                                            Differs(plain.PixelAt(x, y + 1), background_, 6);
                        if (inside && before != after) ++shardsChanged;
                    } else if (Differs(after, background_, 12)) {
                        ++silhouette;
                    }
                }
            }
            EXPECT_GT(shards, plain.width * plain.height / 50) << "the shards are drawn";
            EXPECT_LT(shardsChanged, shards / 200) << "the hint changes no shard's colour but at its edges";
            EXPECT_GT(silhouette, plain.width * plain.height / 20)
                << "the silhouette shows around the shards";
            TearDown();
        }
    }
}

TEST_F(MomentOfPlayPicture, TheSolveIsCelebratedByDayAndByNight) {
    struct Case {
        const char* name;
        int width, height;
        Style style;
    };
    // Upright by day and by night, and a phone on its side, where the word stands beside the picture.
    const Case cases[] = {{"day", 540, 960, kStyles[0]}, {"night", 540, 960, kStyles[1]},
                          {"landscape", 960, 540, kStyles[0]}};
    for (const Case& c : cases) {
        const Style& style = c.style;
        SCOPED_TRACE(c.name);
        Open(c.width, c.height, style.night);
        if (IsSkipped()) return;
        PuzzleObject* body = OpenAndWait(1);
        ASSERT_NE(body, nullptr);
        auto* controller = GetScene().FindComponent<PuzzleController>();
        body->GetTransform().SetEulerAngles({0, 5, 0});
        body->TouchMove({0, 0}, false);
        controller->TouchMove({5, 0});
        ASSERT_TRUE(controller->Solved());
        Run(controller->TimeCompleteRotate + 0.35f);
        const CapturedFrame frame = Draw(std::string("celebration-") + c.name + ".png");

        // "Solved!" in the label colour of the style, with the picture's name and the progress.
        SceneObject* title = GetScene().Find("Canvas/Game/Celebration/Banner/Title");
        ASSERT_TRUE(title && title->ActiveInHierarchy());
        EXPECT_EQ(title->GetComponent<Text>()->text, "Solved!");
        const Color ink = title->GetComponent<Text>()->color;
        const UiRect area = title->GetComponent<RectTransform>()->ScreenRect();
        int inked = 0;
        for (int y = std::max(0, int(area.y)); y < std::min(frame.height, int(area.y + area.height)); ++y)
            for (int x = std::max(0, int(area.x)); x < std::min(frame.width, int(area.x + area.width)); ++x)
                inked += !Differs(frame.PixelAt(x, y), ink, 40);
        EXPECT_GT(inked, 1500) << "the word is drawn, readable on the background";
        // It stands clear of the picture: no ink of it over the body's square.
        const Camera* camera = Camera::Main(GetScene());
        const Vec3 low = camera->WorldToScreenPoint(body->GetTransform().Position() - Vec3(3, 3, 0), width_, height_);
        const Vec3 high = camera->WorldToScreenPoint(body->GetTransform().Position() + Vec3(3, 3, 0), width_, height_);
        const bool clear = area.x >= high.x || area.x + area.width <= low.x || area.y >= high.y ||
                           area.y + area.height <= low.y;
        EXPECT_TRUE(clear) << "the word lies off the picture";
        EXPECT_EQ(GetScene().Find("Canvas/Game/Celebration/Banner/Caption")->GetComponent<Text>()->text,
                  "Pizza \xC2\xB7 1 of 60");
        // Around the picture the ring's burst and the confetti light up the background.
        const float unit = static_cast<float>(std::min(width_, height_)) / 1080;
        EXPECT_GT(StandOut(frame, 420 * unit, 650 * unit), 12) << "light around the picture";
        TearDown();
    }
}

}  // namespace
}  // namespace ts::scenetest
