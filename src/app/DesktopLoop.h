#pragma once
// The run loop with a window: SDL window events go to the scene, each frame runs with the real
// frame time (or a fixed one), is drawn by the GLES renderer and shown. When nothing moves and no
// finger is down it waits for the next event (with a timeout, so that waits on time still end)
// instead of spinning. The offscreen variant draws the same frames without a display, for
// screenshots of a headless run.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"

namespace ts {

class FrameLoop;
class Renderer;
class Scene;
class SceneDrawer;
class SdlWindow;

struct DesktopSettings {
    std::optional<ScreenSize> size{};  // window units; none: the window's default
    bool offscreen = false;            // SDL's offscreen driver: no display needed
    bool vsync = true;
    // Wait for events when nothing moves; off for runs that must not depend on real time.
    bool idleWaits = true;
};

class DesktopLoop {
public:
    // Longest wait for an event while idle, milliseconds; routines waiting on time resume at most
    // this late.
    static constexpr int kIdleWaitMilliseconds = 100;

    // Null when no window with a GL ES 3.0 renderer can be had, with the reason in *error.
    static std::unique_ptr<DesktopLoop> Open(const DesktopSettings& settings, std::string* error);
    ~DesktopLoop();

    // The drawable's size in pixels, for the scene's screen.
    ScreenSize DrawableSize() const;

    // Runs `loop` until it finishes. `fixedStep`: seconds per frame instead of the real time.
    // 0, or 1 when a screenshot could not be written (said on `err`).
    int Run(Scene& scene, FrameLoop& loop, std::optional<float> fixedStep, std::ostream& err);

private:
    DesktopLoop() = default;
    void Draw(Scene& scene);

    DesktopSettings settings_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<Renderer> renderer_;  // after the window: it goes first
    std::unique_ptr<SceneDrawer> drawer_;  // holds GPU copies: goes before the renderer
};

}  // namespace ts
