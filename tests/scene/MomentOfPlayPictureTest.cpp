// The moment of play as the player sees it, on Mesa's software rasteriser through an offscreen window
// and the game's SceneDrawer, in the shipped scene: the closeness ring rising as the body nears its
// solution, the hint's silhouette lying behind the shards that keep their own colours, and the solved
// screen's celebration, by day and by night. Frames are written under the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "MainSceneKit.h"
#include "app/GameHooks.h"
#include "flow/ClosenessCue.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/graphics/Camera.h"
#include "platform/render/CapturedFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"

namespace ts::scenetest {
namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kBicycle = 59;  // 120 pieces, the most of any puzzle

struct Style {
    const char* name;
    bool night;
};
constexpr Style kStyles[] = {{"day", false}, {"night", true}};

class MomentOfPlayPicture : public ::testing::Test {
protected:
    void Open(int width, int height, bool night) {
        std::string error;
        window_ = SdlWindow::Open({.width = width, .height = height, .vsync = false, .offscreen = true}, &error);
        if (window_) renderer_ = Renderer::Create(&error);
        if (!window_ || !renderer_) GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << error;
        drawer_ = std::make_unique<SceneDrawer>(*renderer_);
        width_ = width;
        height_ = height;
        game_ = std::make_unique<MainScene>();
        SavedGame::Shared().SetTutorial();  // past the tutorial: puzzles turn freely
        if (night) SavedGame::Shared().SetStyle();
        ASSERT_TRUE(game_->LoadMain(width, height, 0));
        Scene& scene = *game_->scene;
        scene.RunFrame(kStep);
        background_ = Camera::Main(scene)->backgroundColor;
    }
    void TearDown() override {
        game_.reset();
        drawer_.reset();
        renderer_.reset();
        window_.reset();
    }

    Scene& GetScene() { return *game_->scene; }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kStep) GetScene().RunFrame(kStep);
    }
    // Opens the puzzle as its tile does and waits until its pieces are in and touch is open.
    PuzzleObject* OpenAndWait(int num) {
        EXPECT_TRUE(OpenPuzzle(GetScene(), num));
        Run(1.05f);
        auto* controller = GetScene().FindComponent<PuzzleController>();
        Run(controller->TimeCreate + 0.1f);
        return GetScene().FindComponent<PuzzleObject>();
    }
    CapturedFrame Draw(const std::string& file) {
        drawer_->Draw(GetScene(), {width_, height_});
        CapturedFrame frame = renderer_->CaptureFrame();
        const auto folder = std::filesystem::path(TURNSHARD_BINARY_DIR) / "pictures";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(frame.WritePng((folder / file).string())) << file;
        return frame;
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
                const float r = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                if (r < innerRadius || r > outerRadius) continue;
                const auto p = frame.PixelAt(x, y);
                for (int c = 0; c < 3; ++c) sum += std::abs(static_cast<float>(p[static_cast<std::size_t>(c)]) - bg[c]);
                ++count;
            }
        }
        return count > 0 ? sum / count : 0;
    }

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SceneDrawer> drawer_;
    std::unique_ptr<MainScene> game_;
    Color background_;
    int width_ = 0;
    int height_ = 0;
};

TEST_F(MomentOfPlayPicture, TheClosenessRingRisesAsTheBicycleNearsItsSolution) {
    for (const Style& style : kStyles) {
        Open(540, 960, style.night);
        if (IsSkipped()) return;
        PuzzleObject* body = OpenAndWait(kBicycle);
        ASSERT_NE(body, nullptr);
        auto* cue = GetScene().FindComponent<ClosenessCue>();
        ASSERT_NE(cue, nullptr);
        // The ring lies around the picture: between its rim (half the 998-unit picture, on a canvas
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
            const double standOut = StandOut(frame, 520 * unit, 700 * unit);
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

}  // namespace
}  // namespace ts::scenetest
