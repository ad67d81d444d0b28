#include "app/DesktopLoop.h"

#include <chrono>
#include <ostream>
#include <vector>

#include "app/FrameLoop.h"
#include "app/GameHooks.h"
#include "app/MainCameraView.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"

namespace ts {

std::unique_ptr<DesktopLoop> DesktopLoop::Open(const DesktopSettings& settings, std::string* error) {
    SdlWindowSettings window;
    if (settings.size) {
        window.width = settings.size->width;
        window.height = settings.size->height;
    }
    window.offscreen = settings.offscreen;
    window.vsync = settings.vsync;
    std::unique_ptr<DesktopLoop> loop(new DesktopLoop());
    loop->settings_ = settings;
    loop->window_ = SdlWindow::Open(window, error);
    if (!loop->window_) return nullptr;
    loop->renderer_ = Renderer::Create(error);
    if (!loop->renderer_) return nullptr;
    return loop;
}

DesktopLoop::~DesktopLoop() {
    renderer_.reset();
}

ScreenSize DesktopLoop::DrawableSize() const {
    const auto size = window_->DrawableSize();
    return {size.x, size.y};
}

void DesktopLoop::Draw(Scene& scene) {
    const auto size = window_->DrawableSize();
    const MainCameraView view = FindMainCamera(scene);
    PerspectiveSettings perspective;
    perspective.position = view.position;
    perspective.rotation = view.rotation;
    perspective.fieldOfViewDegrees = view.fieldOfView;
    perspective.nearPlane = view.nearClip;
    perspective.farPlane = view.farClip;
    perspective.aspect = size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
    const Color& b = view.background;
    renderer_->BeginFrame(size, RenderCamera::Perspective(perspective, {b.r, b.g, b.b, b.a}));
    // The scene's bodies and the UI's draw lists go here, between BeginFrame and EndFrame.
    renderer_->EndFrame();
}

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
        events.clear();
        PlatformEvent event;
        if (idle && window_->WaitEvent(event, kIdleWaitMilliseconds)) events.push_back(event);
        while (window_->PollEvent(event)) events.push_back(event);

        const auto now = Clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        loop.RunFrame(fixedStep.value_or(real), events);

        Draw(scene);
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
