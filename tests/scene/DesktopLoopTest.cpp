// The window loop: how long it sleeps before a frame (never while something moves, a finger is down
// or input came lately; until the next routine at most), F3 and the debug overlay, the offscreen
// variant drawing only the frames whose screenshots are due, on the headless screen and with the
// headless step, and the start-up measurement's early end.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "MainSceneKit.h"
#include "app/DesktopLoop.h"
#include "app/FrameLoop.h"
#include "app/GameHooks.h"
#include "app/Replay.h"
#include "menu/MainScrollView.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/render/Renderer.h"
#include "puzzle/PuzzleObject.h"

namespace ts::scenetest {
namespace {

using L = DesktopLoop;

TEST(DesktopLoopWait, SleepsOnlyWhenNothingMovesAndAtMostUntilTheNextRoutine) {
    // Five seconds without input is past the awake time, so a case that keeps this value differs
    // from the idle state only in the fields it names.
    const IdleState quiet{.secondsSinceInput = 5};
    struct Case {
        const char* what;
        IdleState state;
        int milliseconds;
    };
    // Waits are rounded up to whole milliseconds so that a sleep does not end early: 120.4 becomes
    // 121, 16.67 becomes 17, and 1/60 s less 10 ms is 6.67, which becomes 7. When pacing and
    // idling both ask for a wait, the longer one holds: a routine due at once asks for 0, so the
    // pace's 17 remains.
    const Case cases[] = {
        {"nothing at all: a refresh now and then", quiet, L::kIdleRefreshMilliseconds},
        {"the first frame", {.firstFrame = true, .secondsSinceInput = 5}, 0},
        {"idle waits off (a fixed step)", {.idleWaits = false, .secondsSinceInput = 5}, 0},
        {"a finger down", {.fingerDown = true, .secondsSinceInput = 5}, 0},
        {"the scene moves", {.sceneMoves = true, .secondsSinceInput = 5}, 0},
        {"input half a second ago", {.secondsSinceInput = 0.5}, 0},
        {"input just over the awake time ago",
         {.secondsSinceInput = L::kAwakeAfterInputMilliseconds / 1000.0 + 0.001},
         L::kIdleRefreshMilliseconds},
        {"a routine due in 0.1204 s", {.nextRoutine = 0.1204, .secondsSinceInput = 5}, 121},
        {"a routine due in 5 s: capped under a frame's longest time",
         {.nextRoutine = 5.0, .secondsSinceInput = 5},
         L::kLongestWaitMilliseconds},
        {"paced at 60, 10 ms after the last frame",
         {.sceneMoves = true, .secondsSinceInput = 5, .secondsToPacedFrame = 1.0 / 60 - 0.010},
         7},
        {"paced, due already", {.sceneMoves = true, .secondsSinceInput = 5, .secondsToPacedFrame = 0.0}, 0},
        {"paced and idle: the longer wait",
         {.secondsSinceInput = 5, .secondsToPacedFrame = 1.0 / 60},
         L::kIdleRefreshMilliseconds},
        {"paced, a routine due at once: only the pace",
         {.nextRoutine = 0.0, .secondsSinceInput = 5, .secondsToPacedFrame = 1.0 / 60},
         17},
        {"paced at 144", {.sceneMoves = true, .secondsSinceInput = 5, .secondsToPacedFrame = 1.0 / 144}, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(L::WaitBeforeFrame(c.state), c.milliseconds) << c.what;
    static_assert(L::kLongestWaitMilliseconds < 1000 * FrameTime::kMaxDelta,
                  "a sleep longer than the scene's longest frame would slow its clock");
}

struct Shot {
    int width = 0;
    int height = 0;
    bool cornerShowsMoreThanBackground = false;
};

// The flag is set as soon as one pixel in the corner differs from the background in red, green or
// blue.
Shot ReadShot(const std::filesystem::path& file, std::array<int, 3> background) {
    Shot shot;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, so the step of 4 below is
    // right even when the file's own count, put in channels, is 3.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &shot.width, &shot.height, &channels, 4);
    // A missing file leaves the flag false, just like a plain corner. The size checks on the first
    // picture tell the two apart.
    if (!pixels) return shot;
    // The top-left corner, where the overlay's panel begins (clear of the menu's title and above the
    // style button at the top bar's left end).
    for (int y = 0; y < shot.height / 40; ++y) {
        // On the 1080 by 1920 screen the corner is 108 columns by 48 rows.
        for (int x = 0; x < shot.width / 10; ++x) {
            const stbi_uc* p = pixels + (static_cast<std::size_t>(y) * shot.width + x) * 4;
            // Alpha is left out, and a difference of up to 2 levels counts as background, which
            // leaves room for rounding of the colours.
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - background[c]) > 2) shot.cornerShowsMoreThanBackground = true;
        }
    }
    stbi_image_free(pixels);
    return shot;
}

class OffscreenLoop : public ::testing::Test {
protected:
    void Open(const DesktopSettings& settings) {
        std::string error;
        loop_ = DesktopLoop::Open(settings, &error);
        if (!loop_) GTEST_SKIP() << "no GL ES 3.0 offscreen window here: " << error;
    }
    // The 90 x 160 offscreen loop; with `measuring`, as a start-up measurement opens it
    // (TURNSHARD_QUIT_AFTER_FIRST_FRAME set to `measuring` while the loop opens).
    void OpenSmall(const char* measuring = nullptr) {
        if (measuring) ::setenv("TURNSHARD_QUIT_AFTER_FIRST_FRAME", measuring, 1);
        Open({.size = ScreenSize{90, 160}, .offscreen = true, .vsync = false, .idleWaits = false});
        ::unsetenv("TURNSHARD_QUIT_AFTER_FIRST_FRAME");
    }
    std::filesystem::path Folder() {
        const auto folder = std::filesystem::path(TURNSHARD_BINARY_DIR) / "pictures";
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::unique_ptr<DesktopLoop> loop_;
};

TEST_F(OffscreenLoop, DrawsTheHeadlessScreenAndOnlyTheFramesWhoseScreenshotsAreDue) {
    Open({.offscreen = true, .vsync = false, .idleWaits = false});
    if (!loop_) return;
    EXPECT_EQ(loop_->DrawableSize(), (ScreenSize{1080, 1920}))
        << "the same screen as a headless run without shots";

    MainScene game;
    const ScreenSize size = loop_->DrawableSize();
    ASSERT_TRUE(game.LoadMain(size.width, size.height, 0));
    SavedGame::Shared().SetTutorial();  // the menu, whose corner shows the background once the launch panel has gone
    const auto before = Folder() / "loop-before-f3.png";
    const auto after = Folder() / "loop-after-f3.png";
    std::vector<ReplayEvent> events;
    // The key falls between the screenshots at 1.1 and 1.3 s, so one picture shows the screen
    // before it and the other after it.
    ASSERT_FALSE(ParseReplay("1.2 key f3\n", "f3.txt", events));
    ReplayPlayer player(std::move(events));
    // The plan holds only a pointer to the player, so the player is declared first and outlives
    // the loop.
    FrameLoop frames(*game.scene, {.quitAt = 1.5,
                                   .screenshots = {{1.1, before}, {1.3, after}},
                                   .replay = &player,
                                   .openPuzzle = OpenPuzzle});
    std::ostringstream err;
    EXPECT_EQ(loop_->Run(*game.scene, frames, 1.0f / 60, err), 0) << err.str();
    EXPECT_EQ(loop_->FramesDrawn(), 2) << "about 90 frames ran; two were seen";
    EXPECT_TRUE(loop_->GetRenderer().OverlayVisible()) << "F3 shows the debug overlay";

    const Color& b = Camera::Main(*game.scene)->backgroundColor;
    // Colour channels run from 0 to 1 and picture bytes from 0 to 255, so 0.5 becomes 127.5 and is
    // rounded to 128.
    const std::array<int, 3> background{static_cast<int>(std::lround(b.r * 255)),
                                        static_cast<int>(std::lround(b.g * 255)),
                                        static_cast<int>(std::lround(b.b * 255))};
    const Shot first = ReadShot(before, background);
    const Shot second = ReadShot(after, background);
    EXPECT_EQ(first.width, 1080);
    EXPECT_EQ(first.height, 1920);
    EXPECT_FALSE(first.cornerShowsMoreThanBackground) << before;
    EXPECT_TRUE(second.cornerShowsMoreThanBackground) << "the overlay after F3: " << after;
}

// Puzzle 3 (opened as from its tile: the body comes a second later) dragged after its creation, run
// for 3 s: the body's rotation at the end. With a loop,
// the run goes through it without a fixed step and takes `shots` screenshots on the way; without,
// it steps 1/60 s as a headless run without screenshots does.
std::optional<Quat> DraggedBody(DesktopLoop* loop, const std::vector<double>& shots,
                                const std::filesystem::path& folder, bool drag = true) {
    // The finger goes down at 2.2 s, after the body has come, and moves 200 pixels right and 10
    // down before it lifts at 2.4 s.
    const char* replay =
        "2.2 down 400 900\n2.25 move 450 900\n2.3 move 520 905\n2.35 move 600 910\n2.4 up 600 910\n";
    std::vector<ReplayEvent> events;
    EXPECT_FALSE(ParseReplay(drag ? replay : "", "drag.txt", events));
    ReplayPlayer player(std::move(events));
    MainScene game;
    if (!game.LoadMain(1080, 1920, 0)) return std::nullopt;
    // This must follow the making of MainScene, whose constructor resets the singletons and
    // installs an empty store; set earlier, it would be lost.
    SavedGame::Shared().SetTutorial();  // past the tutorial, so the drag turns without solving
    FramePlan plan{.quitAt = 3.0, .puzzle = 3, .replay = &player, .openPuzzle = OpenPuzzle};
    for (const double t : shots)
        plan.screenshots.push_back({t, folder / ("drag-" + std::to_string(t) + ".png")});
    FrameLoop frames(*game.scene, plan);
    if (loop) {
        std::ostringstream err;
        // Passing no fixed step leaves the choice of frame time to the loop, which the caller's
        // comparison with the 1/60 s run then tests.
        EXPECT_EQ(loop->Run(*game.scene, frames, std::nullopt, err), 0) << err.str();
    } else {
        while (!frames.Finished()) frames.RunFrame(1.0f / 60, {});
    }
    const auto* body = game.scene->FindComponent<PuzzleObject>();
    // The rotation is copied into the result, since the scene and its body end when this function
    // returns.
    return body ? std::optional(body->GetTransform().Rotation()) : std::nullopt;
}

TEST_F(OffscreenLoop, ScreenshotsChangeNothingInTheRun) {
    Open({.offscreen = true, .vsync = false, .idleWaits = false});
    if (!loop_) return;
    const auto headless = DraggedBody(nullptr, {}, Folder());
    // One screenshot falls before the drag, one in the middle of it and one after, so drawing that
    // disturbed the input or the clock would show in the final rotation.
    const auto shot = DraggedBody(loop_.get(), {0.5, 2.3, 2.9}, Folder());
    ASSERT_TRUE(headless && shot);
    EXPECT_EQ(*shot, *headless) << "frames of 1/60 s, whatever the drawing takes";
    const auto still = DraggedBody(nullptr, {}, Folder(), false);
    ASSERT_TRUE(still);
    // For unit quaternions the absolute dot product is the cosine of half the angle between them,
    // and q and -q count as the same turn. Below 0.9999 means the two runs differ by more than
    // about 1.6 degrees.
    EXPECT_LT(std::abs(glm::dot(*still, *headless)), 0.9999f) << "the drag turned the body";
    // Of the three runs only the middle one used the loop, so the count is its three screenshots.
    EXPECT_EQ(loop_->FramesDrawn(), 3);
}

TEST_F(OffscreenLoop, TheStartUpMeasurementEndsTheRunAfterTheFirstFrameWithOneLine) {
    OpenSmall("1");
    if (!loop_) return;
    MainScene game;
    ASSERT_TRUE(game.LoadMain(90, 160, 0));
    FrameLoop frames(*game.scene, {.quitAt = 10, .screenshots = {{0, Folder() / "loop-first.png"}}});
    std::ostringstream err;
    EXPECT_EQ(loop_->Run(*game.scene, frames, 1.0f / 60, err), 0);
    EXPECT_EQ(game.scene->Time().frameCount, 1u);
    const std::string line = err.str();
    EXPECT_EQ(line.rfind("turnshard: first frame shown ", 0), 0u) << line;
    EXPECT_NE(line.find(" ms after start-up\n"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

// The decodes a start holds back go to the workers once its first frame is shown, unless the run ends
// with that frame (a start-up measurement's): then nothing would ever show them.
TEST_F(OffscreenLoop, TheHeldDecodesGoOnAfterTheFirstFrameUnlessTheRunEndsWithIt) {
    for (const bool measured : {false, true}) {
        OpenSmall(measured ? "1" : nullptr);
        if (!loop_) return;
        {
            MainScene game;
            ASSERT_TRUE(game.LoadMain(90, 160, 0));
            Resources::Shared().HoldAsyncLoads();
            FrameLoop frames(*game.scene, {.quitAt = 0.05, .screenshots = {{0, Folder() / "held.png"}}});
            std::ostringstream err;
            EXPECT_EQ(loop_->Run(*game.scene, frames, 1.0f / 60, err), 0);
            EXPECT_EQ(loop_->FramesDrawn(), 1);
            EXPECT_EQ(Resources::Shared().HoldsAsyncLoads(), measured)
                << (measured ? "measured" : "a run that goes on");
            Resources::Shared().ReleaseAsyncLoads();
        }
        loop_.reset();
    }
}

// With "body" it waits for the first shown frame with the puzzle's body: a start with --puzzle shows the
// menu's frame first, and the body only once the curtain has closed and opened again.
TEST_F(OffscreenLoop, TheStartUpMeasurementOfAPuzzleEndsAtTheFirstFrameWithItsBody) {
    OpenSmall("body");
    if (!loop_) return;
    MainScene game;
    ASSERT_TRUE(game.LoadMain(90, 160, 0));
    SavedGame::Shared().SetTutorial();  // the menu first, then puzzle 3 as from its tile
    FramePlan plan{.quitAt = 10, .puzzle = 3, .openPuzzle = OpenPuzzle};
    // Offscreen, only frames with a screenshot due are drawn and shown.
    for (const double t : {0.0, 0.5, 4.0, 6.0})
        plan.screenshots.push_back({t, Folder() / ("body-" + std::to_string(t) + ".png")});
    FrameLoop frames(*game.scene, plan);
    std::ostringstream err;
    EXPECT_EQ(loop_->Run(*game.scene, frames, 1.0f / 60, err), 0);
    EXPECT_TRUE(ShowsPuzzleBody(*game.scene));
    EXPECT_EQ(loop_->FramesDrawn(), 3) << "not the menu's frames, the first with the body";
    const std::string line = err.str();
    EXPECT_EQ(line.rfind("turnshard: first frame with the puzzle's body shown ", 0), 0u) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

// --show-puzzle: the flow's start shows the puzzle, so its body is built in the first frame, under the
// launch panel, with no menu and no curtain before it; its first pieces appear in the frames right after.
TEST_F(OffscreenLoop, APuzzleShownAtStartIsOnScreenWithinItsFirstFrames) {
    OpenSmall("body");
    if (!loop_) return;
    MainScene game;
    ASSERT_TRUE(game.LoadMain(90, 160, 0));
    SavedGame::Shared().SetTutorial();  // past the tutorial: the menu would show first
    ASSERT_TRUE(ShowPuzzleAtStart(*game.scene, 3));
    FramePlan plan{.quitAt = 10};
    for (int frame = 0; frame < 30; ++frame)  // offscreen, only frames with a screenshot due are drawn
        plan.screenshots.push_back({frame / 60.0, Folder() / ("start-" + std::to_string(frame) + ".png")});
    FrameLoop frames(*game.scene, plan);
    std::ostringstream err;
    EXPECT_EQ(loop_->Run(*game.scene, frames, 1.0f / 60, err), 0);
    ASSERT_TRUE(ShowsPuzzleBody(*game.scene));
    EXPECT_LE(loop_->FramesDrawn(), 10) << "not after the menu and a curtain's second";
    const auto* body = game.scene->FindComponent<PuzzleObject>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Object().Name(), "3");
    const auto* menu = game.scene->FindComponent<MainScrollView>();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->Object().ActiveInHierarchy()) << "no menu under the puzzle";
    const std::string line = err.str();
    EXPECT_EQ(line.rfind("turnshard: first frame with the puzzle's body shown ", 0), 0u) << line;
}

}  // namespace
}  // namespace ts::scenetest
