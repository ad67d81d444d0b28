/*
 * Drives a FrameLoop against a real window: each pass gathers window events, steps the scene,
 * draws it, saves the screenshots that fell due and swaps. Open builds window, renderer and drawer
 * in that order, and the destructor takes them down in reverse. Run checks for the end before each
 * pass, so a loop that is already finished draws nothing and returns 0.
 */
#include "app/DesktopLoop.h"

#include <chrono>
#include <ostream>
#include <vector>

#include "app/FrameLoop.h"
#include "app/GameHooks.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"

namespace ts {

std::unique_ptr<DesktopLoop> DesktopLoop::Open(const DesktopSettings& settings, std::string* error) {
    SdlWindowSettings window;
    if (settings.size) {
        window.width = settings.size->width;
        window.height = settings.size->height;
    }
    window.offscreen = settings.offscreen;
    window.vsync = settings.vsync;
    // The constructor is private, so make_unique cannot call it. An early return below destroys
    // the half-built loop, whose resets do nothing on null pointers.
    std::unique_ptr<DesktopLoop> loop(new DesktopLoop());
    loop->settings_ = settings;
    loop->window_ = SdlWindow::Open(window, error);
    if (!loop->window_) return nullptr;
    loop->renderer_ = Renderer::Create(error);
    if (!loop->renderer_) return nullptr;
    loop->drawer_ = std::make_unique<SceneDrawer>(*loop->renderer_);
    return loop;
}

DesktopLoop::~DesktopLoop() {
    drawer_.reset();
    renderer_.reset();
}

ScreenSize DesktopLoop::DrawableSize() const {
    const auto size = window_->DrawableSize();
    return {size.x, size.y};
}

void DesktopLoop::Draw(Scene& scene) { drawer_->Draw(scene, window_->DrawableSize()); }

int DesktopLoop::Run(Scene& scene, FrameLoop& loop, std::optional<float> fixedStep, std::ostream& err) {
    using Clock = std::chrono::steady_clock;
    int code = 0;
    std::vector<PlatformEvent> events;
    auto last = Clock::now();
    bool first = true;
    while (!loop.Finished()) {
        // Idle: not the first frame, the last one saw no event, no finger is down and nothing moves
        // on its own.
        const bool idle = settings_.idleWaits && !first && events.empty() &&
                          scene.GetInput().TouchCount() == 0 && !SceneMoves(scene);
        first = false;
        // The idle test above reads the previous frame's events, so they may be cleared only now.
        events.clear();
        PlatformEvent event;
        // One event ends the wait and the poll below drains the rest; that event also keeps the
        // next pass from waiting.
        if (idle && window_->WaitEvent(event, kIdleWaitMilliseconds)) events.push_back(event);
        while (window_->PollEvent(event)) events.push_back(event);

        // Read after the wait, so that slept time counts into this frame's step; RunFrame caps it
        // at FrameTime::kMaxDelta.
        const auto now = Clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        loop.RunFrame(fixedStep.value_or(real), events);

        Draw(scene);
        // Captured before the swap, because the back buffer's contents are not guaranteed
        // afterwards.
        for (const auto& file : loop.DueScreenshots()) {
            if (!renderer_->CaptureFrame().WritePng(file.string())) {
                err << "turnshard: cannot write the screenshot '" << file.string() << "'\n";
                code = 1;
            }
        }
        window_->SwapBuffers();
    }
    return code;
}

}  // namespace ts
