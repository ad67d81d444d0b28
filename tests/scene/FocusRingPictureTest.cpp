// The keyboard's focus ring as the player sees it, in the shipped scene on Mesa's software rasteriser:
// nothing around the buttons until Tab, then a dark and a light outline around the focused button
// only, by day and by night. Frames are written under the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "MainSceneKit.h"
#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CapturedFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/RectTransform.h"
#include "save/SavedGame.h"

namespace ts::scenetest {
namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kWidth = 540, kHeight = 960;

// Colour channels run from 0 to 1 and pixel bytes from 0 to 255, so each channel is scaled by 255
// before it is compared; alpha is ignored. With tolerance 12, a channel of 0.5 (127.5) accepts
// bytes 116 to 139.
bool Near(const std::array<std::uint8_t, 4>& p, const Color& c, int tolerance) {
    return std::abs(p[0] - c.r * 255) <= tolerance && std::abs(p[1] - c.g * 255) <= tolerance &&
           std::abs(p[2] - c.b * 255) <= tolerance;
}

// Pixels of the colour on a frame `from` to `to` pixels outside the rectangle.
int RingPixels(const CapturedFrame& frame, const UiRect& r, float from, float to, const Color& colour) {
    int count = 0;
    for (int y = std::max(0, int(r.y - to)); y < std::min(frame.height, int(r.y + r.height + to)); ++y)
        for (int x = std::max(0, int(r.x - to)); x < std::min(frame.width, int(r.x + r.width + to)); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The largest of the four signed distances is negative inside the rectangle and
            // positive outside. With r.x at 10, pixel column 7 has its centre at 7.5 and lies 2.5
            // outside. Past a corner the larger of the two distances counts, so the band has
            // square corners.
            const float outside = std::max({r.x - px, px - (r.x + r.width), r.y - py, py - (r.y + r.height)});
            if (outside < from || outside > to) continue;
            count += Near(frame.PixelAt(x, y), colour, 12);
        }
    return count;
}

TEST(FocusRingPicture, TabRingsTheFocusedButtonOnlyByDayAndByNight) {
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        std::string error;
        auto window =
            SdlWindow::Open({.width = kWidth, .height = kHeight, .vsync = false, .offscreen = true}, &error);
        std::unique_ptr<Renderer> renderer = window ? Renderer::Create(&error) : nullptr;
        // The skip returns from the whole test, so the night pass isn't tried either.
        if (!window || !renderer) GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << error;
        {
            // The inner block ends the scene and the drawer while the renderer and window still
            // exist.
            SceneDrawer drawer(*renderer);
            MainScene game;
            // MainScene's constructor resets the singletons, so the save is changed after it and
            // before the scene loads.
            SavedGame::Shared().SetTutorial();
            if (night) SavedGame::Shared().SetStyle();
            ASSERT_TRUE(game.LoadMain(kWidth, kHeight, 0));
            Scene& scene = *game.scene;
            // Two seconds of scene time pass first, so that opening movement has ended; the exact
            // comparison below would count it as a change.
            for (int i = 0; i < 120; ++i) scene.RunFrame(kStep);
            const auto folder = std::filesystem::path(TURNSHARD_BINARY_DIR) / "pictures";
            std::filesystem::create_directories(folder);
            auto draw = [&](const std::string& file) {
                drawer.Draw(scene, {kWidth, kHeight});
                CapturedFrame frame = renderer->CaptureFrame();
                EXPECT_TRUE(frame.WritePng((folder / file).string()));
                return frame;
            };
            KeyboardFocus& focus = *scene.FindComponent<EventSystem>()->Focus();
            const std::string style = night ? "night" : "day";
            const CapturedFrame before = draw("focus-" + style + "-none.png");
            // Tab twice: the second button in reading order (the title bar's right one, sound).
            for (int i = 0; i < 2; ++i) {
                PlatformEvent tab;
                tab.kind = PlatformEvent::Kind::KeyDown;
                tab.key = Key::Tab;
                scene.QueueEvent(tab);
                scene.RunFrame(kStep);
            }
            scene.RunFrame(kStep);
            Button* focused = focus.Focused();
            ASSERT_NE(focused, nullptr);
            const CapturedFrame after = draw("focus-" + style + "-tab.png");
            const UiRect r = focused->Object().GetComponent<RectTransform>()->ScreenRect();
            // Ring widths are in units of a 1080 wide screen, so here they're halved, rounded to
            // whole pixels and kept at 1 or more: a width of 3 would become 1.5 and then 2.
            const float scale = static_cast<float>(kWidth) / 1080;
            const float inner = std::max(1.0f, std::round(KeyboardFocus::kRingInner * scale));
            const float outer = std::max(1.0f, std::round(KeyboardFocus::kRingOuter * scale));
            const float perimeter = 2 * (r.width + r.height);
            // Perimeter times band width approximates the band's area, and 60 percent of it must
            // have the colour. A 100 by 60 button with a 2 pixel band needs more than 320 * 0.6 *
            // 2 = 384 pixels. The 0.2 trims leave out pixels whose centres lie at the band's
            // edges.
            EXPECT_GT(RingPixels(after, r, 0.2f, inner - 0.2f, KeyboardFocus::kRingLight),
                      perimeter * 0.6f * inner)
                << "the light outline just outside the button";
            EXPECT_GT(RingPixels(after, r, inner + 0.2f, inner + outer - 0.2f, KeyboardFocus::kRingDark),
                      perimeter * 0.6f * outer)
                << "the dark outline around it";
            EXPECT_LT(RingPixels(before, r, inner + 0.2f, inner + outer - 0.2f, KeyboardFocus::kRingDark),
                      perimeter * 0.1f * outer)
                << "no ring before Tab";
            // Nothing else changed: the frames differ only around the focused button.
            int elsewhere = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    const float margin = inner + outer + 2;
                    if (px > r.x - margin && px < r.x + r.width + margin && py > r.y - margin &&
                        py < r.y + r.height + margin)
                        continue;
                    // All four bytes are compared exactly. Three frames ran between the pictures,
                    // so anything still moving beyond the margin would be counted too.
                    elsewhere += before.PixelAt(x, y) != after.PixelAt(x, y);
                }
            EXPECT_EQ(elsewhere, 0);
        }
    }
}

}  // namespace
}  // namespace ts::scenetest
