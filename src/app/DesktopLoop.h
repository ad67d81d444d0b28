#pragma once
// The run loop with a window: SDL window events go to the scene, each frame runs with the real
// frame time (or a fixed one), is drawn by the GLES renderer and shown. F3 shows or hides the
// renderer's debug overlay (frame time and draw calls).
//
// Idle (IdleWait.h): the loop sleeps until the next event instead of drawing, at most until the
// scene's next routine is due (never longer than kLongestWaitMilliseconds, so that the scene's clock,
// which caps one frame at a third of a second, keeps up) or, with no routine running,
// kIdleRefreshMilliseconds.
//
// Pace: where the swaps do not wait for the display (Xvfb, some drivers; FramePacer learns it from
// the frames), frames begin one refresh period of the display apart (60 a second when it reports no
// refresh), and an event coming meanwhile does not cut the period short. Only real-time runs are
// paced: fixed steps and replays (idle waits off) and offscreen runs go as fast as they can.
//
// The offscreen variant draws the same scene without a display, for screenshots of a headless
// run: only the frames whose screenshots are due are drawn, since nobody sees the others, and
// without a fixed step every frame advances kOffscreenStep, as a headless run's frames do, so that
// a run with screenshots plays exactly as the same run without them.
//
// For start-up measurements, TURNSHARD_QUIT_AFTER_FIRST_FRAME=1 in the environment ends the run
// right after the first frame has been shown, with one line on the error stream:
//   turnshard: first frame shown 123.4 ms after start-up
// and TURNSHARD_QUIT_AFTER_FIRST_FRAME=body after the first shown frame with a puzzle's body on it
// (ShowsPuzzleBody), with the line
//   turnshard: first frame with the puzzle's body shown 123.4 ms after start-up
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/IdleWait.h"

namespace ts {

class FrameLoop;
class FramePacer;
class Renderer;
class Scene;
class SceneDrawer;
class SdlWindow;

struct DesktopSettings {
    // Window units; none: 9:16 fitted to the display (FitWindowToDisplay) in a window, the headless
    // screen (1080x1920 pixels) offscreen.
    std::optional<ScreenSize> size{};
    bool offscreen = false;  // SDL's offscreen driver: no display needed
    bool vsync = true;
    // Wait for events when nothing moves, and pace the frames where the swaps do not wait; off for
    // runs that must not depend on real time.
    bool idleWaits = true;
    // Open the sound device once the first frame is shown: opening it can take a tenth of a second
    // (longer where there is no sound card), which the first frame should not wait for.
    bool sound = false;
    // Where the renderer keeps its linked shader programs between runs (see ProgramCache); empty:
    // they are compiled on every start.
    std::filesystem::path programFolder{};
};

class DesktopLoop {
public:
    static constexpr int kAwakeAfterInputMilliseconds = IdleWait::kAwakeAfterInputMilliseconds;
    static constexpr int kLongestWaitMilliseconds = IdleWait::kLongestWaitMilliseconds;
    static constexpr int kIdleRefreshMilliseconds = IdleWait::kIdleRefreshMilliseconds;
    // The offscreen window's size when none is given: the headless screen.
    static constexpr ScreenSize kOffscreenSize{1080, 1920};
    // Seconds per offscreen frame when no fixed step is given: a headless run's.
    static constexpr float kOffscreenStep = 1.0f / 60;

    // Milliseconds to wait for an event before the next frame; 0: run it at once.
    static int WaitBeforeFrame(const IdleState& state) { return IdleWait::WaitBeforeFrame(state); }

    // Null when no window with a GL ES 3.0 renderer can be had, with the reason in *error.
    static std::unique_ptr<DesktopLoop> Open(const DesktopSettings& settings, std::string* error);
    ~DesktopLoop();

    // The drawable's size in pixels, for the scene's screen.
    ScreenSize DrawableSize() const;
    // Dots per inch of the display the window is on; 0 when the system does not say, and offscreen,
    // where there is no display.
    float DisplayDpi() const;

    // Runs `loop` until it finishes. `fixedStep`: seconds per frame instead of the real time
    // (offscreen: instead of kOffscreenStep).
    // 0, or 1 when a screenshot could not be written (said on `err` in one line; the run ends there).
    int Run(Scene& scene, FrameLoop& loop, std::optional<float> fixedStep, std::ostream& err);

    // The renderer, for tests and tools that look at what the loop drew.
    Renderer& GetRenderer() { return *renderer_; }
    // Frames drawn so far.
    long FramesDrawn() const { return framesDrawn_; }
    // What the loop knows of the window's swaps, and the pace it keeps.
    const FramePacer& Pacer() const { return *pacer_; }

private:
    DesktopLoop() = default;
    void Draw(Scene& scene);

    DesktopSettings settings_;
    bool quitAfterFirstFrame_ = false;
    bool quitAfterFirstBody_ = false;  // with quitAfterFirstFrame_: the first frame that shows a body
    long framesDrawn_ = 0;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<FramePacer> pacer_;    // kept across runs: what it learnt of the swaps holds
    std::unique_ptr<Renderer> renderer_;   // after the window: it goes first
    std::unique_ptr<SceneDrawer> drawer_;  // holds GPU copies: goes before the renderer
};

}  // namespace ts
