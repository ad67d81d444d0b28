// The window loop on an X display whose swaps do not wait for the display (Xvfb: they take a swap
// interval and return at once): it learns so from its frames and paces itself to the display's
// refresh (60 a second where, as there, none is reported) instead of drawing as fast as it can, while
// a fixed-step run still goes flat out. ctest runs each test under xvfb-run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/DesktopLoop.h"
#include "app/FrameLoop.h"
#include "app/FramePacer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"

namespace ts {
namespace {

class XvfbLoop : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display (ctest runs this under xvfb-run)";
        std::string error;
        loop_ = DesktopLoop::Open({.size = ScreenSize{270, 480}}, &error);
        ASSERT_TRUE(loop_) << error;
        scene_.CreateObject("Camera").AddComponent<Camera>();
        const ScreenSize size = loop_->DrawableSize();
        InputOf(scene_).SetScreen(size.width, size.height, 0);
        scene_.KeepAwake(60);  // frames are wanted throughout: the loop never sleeps for want of input
    }

    // Runs the loop until the scene's time reaches `until` seconds; frames drawn per real second.
    double FramesASecond(double until, std::optional<float> fixedStep) {
        FrameLoop frames(scene_, {.quitAt = until});
        const long before = loop_->FramesDrawn();
        const auto start = std::chrono::steady_clock::now();
        std::ostringstream err;
        EXPECT_EQ(loop_->Run(scene_, frames, fixedStep, err), 0) << err.str();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return static_cast<double>(loop_->FramesDrawn() - before) / seconds;
    }

    std::unique_ptr<DesktopLoop> loop_;
    Scene scene_{1};
};

TEST_F(XvfbLoop, DrawsAboutTheDisplaysRefreshRateWhereItsSwapsDoNotWait) {
    const double learning = FramesASecond(0.5, std::nullopt);
    ASSERT_TRUE(loop_->Pacer().Pacing())
        << "Xvfb's swaps do not wait; half a second drew " << learning << " frames a second";
    const double refresh = 1 / loop_->Pacer().Period();
    EXPECT_NEAR(refresh, FramePacer::kUnknownRefreshRate, 1e-9) << "Xvfb reports no refresh rate";

    // What pacing promises is no more frames than the display shows; a loaded machine may draw fewer,
    // so the rate below the refresh is said, not asserted.
    const double rate = FramesASecond(2.5, std::nullopt);  // two seconds of real time
    RecordProperty("framesASecond", std::to_string(rate));
    EXPECT_LE(rate, 1.25 * refresh);
}

TEST_F(XvfbLoop, AFixedStepRunIsNotPaced) {
    // Two seconds of scene time in frames of 1/60 s, drawn as fast as the machine can: the pacer never
    // hears of them, so it never learns to pace (a paced run learns it within its first frames on
    // Xvfb, as the test above shows). How fast that is depends on the machine, so it is only said.
    const double rate = FramesASecond(2.0, 1.0f / 60);
    RecordProperty("framesASecond", std::to_string(rate));
    EXPECT_FALSE(loop_->Pacer().Pacing()) << rate << " frames a second";
    EXPECT_EQ(scene_.Time().frameCount, 120u);
}

}  // namespace
}  // namespace ts
