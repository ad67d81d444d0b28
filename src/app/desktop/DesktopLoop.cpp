#include "app/DesktopLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <thread>
#include <vector>

#include "app/FrameLoop.h"
#include "app/FramePacer.h"
#include "app/GameHooks.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/core/QuotedText.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"

namespace ts {
namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are made, before main(): start-up is measured from here.
const Clock::time_point kProgramStart = Clock::now();

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Seconds on the steady clock, counted from start-up, for the frame pacer.
double SecondsSinceStart(Clock::time_point t) {
    return SecondsBetween(kProgramStart, t);
}

void SleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool EnvironmentFlag(const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::strcmp(value, "0") != 0;
}

// The game's icon, assets/UI/AppIcon.png, on the window. A missing or unsuitable file (refused by the
// picture decoder, or larger than an icon) leaves the window system's own icon.
void ShowGameIcon(SdlWindow& window) {
    constexpr int kMaxIconSide = 512;
    const auto file = Resources::Shared().Resolve("UI/AppIcon", ".png");
    const auto icon = file ? DecodePictureFile(*file) : std::nullopt;
    if (icon && icon->width <= kMaxIconSide && icon->height <= kMaxIconSide)
        window.SetIcon(icon->width, icon->height, icon->rgba);
}

}  // namespace

std::unique_ptr<DesktopLoop> DesktopLoop::Open(const DesktopSettings& settings, std::string* error) {
    SdlWindowSettings window;
    if (const auto size = settings.size        ? settings.size
                          : settings.offscreen ? std::optional(kOffscreenSize)
                                               : std::nullopt) {
        window.width = size->width;
        window.height = size->height;
    } else {
        window.fitDisplay = true;
    }
    window.offscreen = settings.offscreen;
    window.vsync = settings.vsync;
    std::unique_ptr<DesktopLoop> loop(new DesktopLoop());
    loop->settings_ = settings;
    loop->quitAfterFirstFrame_ = EnvironmentFlag("TURNSHARD_QUIT_AFTER_FIRST_FRAME");
    const char* quitWhen = std::getenv("TURNSHARD_QUIT_AFTER_FIRST_FRAME");
    loop->quitAfterFirstBody_ = quitWhen && std::strcmp(quitWhen, "body") == 0;
    loop->window_ = SdlWindow::Open(window, error);
    if (!loop->window_) return nullptr;
    loop->pacer_ = std::make_unique<FramePacer>(loop->window_->RefreshRate(), loop->window_->Vsync());
    if (!settings.offscreen) ShowGameIcon(*loop->window_);
    loop->renderer_ = Renderer::Create(error, settings.programFolder);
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

float DesktopLoop::DisplayDpi() const {
    return settings_.offscreen ? 0 : window_->DisplayDpi();
}

void DesktopLoop::Draw(Scene& scene) {
    drawer_->Draw(scene, window_->DrawableSize());
    ++framesDrawn_;
}

int DesktopLoop::Run(Scene& scene, FrameLoop& loop, std::optional<float> fixedStep, std::ostream& err) {
    int code = 0;
    // Offscreen frames are nobody's real time: they step as headless frames do.
    if (settings_.offscreen && !fixedStep) fixedStep = kOffscreenStep;
    std::vector<PlatformEvent> events;
    auto lastFrame = Clock::now();
    auto lastInput = lastFrame;
    // A real-time run in a window paces itself where the swaps do not wait for the display; fixed
    // steps, replays and offscreen runs are nobody's real time and go flat out.
    const bool paced = !settings_.offscreen && settings_.idleWaits && !fixedStep;
    bool first = true;
    bool soundOpened = false;
    while (!loop.Finished()) {
        const auto before = Clock::now();
        const bool pacing = paced && pacer_->Pacing();
        const int wait = WaitBeforeFrame({
            .idleWaits = settings_.idleWaits,
            .firstFrame = first,
            .fingerDown = InputOf(scene).TouchCount() > 0,
            .sceneMoves = SceneMoves(scene),
            .nextRoutine = scene.SecondsToNextRoutine(),
            .secondsSinceInput = SecondsBetween(lastInput, before),
            .secondsToPacedFrame =
                pacing ? std::optional(pacer_->SecondsToNextFrame(SecondsSinceStart(before))) : std::nullopt,
        });
        first = false;
        events.clear();
        PlatformEvent event;
        if (wait > 0 && window_->WaitEvent(event, wait)) events.push_back(event);
        // An event does not cut the pace short: a mouse may report a thousand times a second.
        if (pacing) SleepFor(pacer_->SecondsToNextFrame(SecondsSinceStart(Clock::now())));
        while (window_->PollEvent(event)) events.push_back(event);

        const auto now = Clock::now();
        if (paced) pacer_->FrameBegins(SecondsSinceStart(now), wait > 0);
        if (!events.empty()) lastInput = now;
        const float real = std::chrono::duration<float>(now - lastFrame).count();
        lastFrame = now;
        loop.RunFrame(fixedStep.value_or(real), events);
        for (const PlatformEvent& e : loop.FrameEvents())
            if (e.kind == PlatformEvent::Kind::KeyDown && e.key == Key::F3) renderer_->ToggleOverlay();

        const auto& due = loop.DueScreenshots();
        if (settings_.offscreen && due.empty()) continue;  // nobody sees an offscreen frame
        Draw(scene);
        for (const auto& file : due) {
            std::string why;
            if (!renderer_->CaptureFrame().WritePng(file.string(), &why)) {
                err << "turnshard: cannot write the screenshot " << QuotedText(file.string()) << " (" << why
                    << ")\n";
                code = 1;
                break;
            }
        }
        // A screenshot that could not be written ends the run: its purpose is gone, and one line says so.
        if (code != 0) break;
        window_->SwapBuffers();
        // A start-up measurement's run ends with this frame: nothing it holds back is wanted any more.
        const bool ends = quitAfterFirstFrame_ && (!quitAfterFirstBody_ || ShowsPuzzleBody(scene));
        if (framesDrawn_ == 1 && !ends)
            Resources::Shared().ReleaseAsyncLoads();  // held until now by the start
        if (settings_.sound && !soundOpened) {
            soundOpened = true;
            if (!quitAfterFirstFrame_) {
                // The soundtrack read as it plays, never held decoded; where it cannot be, decoded over
                // frames, none held up.
                AudioSystem::Shared().SetStreaming(true);
                AudioSystem::Shared().SetSteppedDecoding(true);
                AudioSystem::Shared().Open();
            }
        }
        if (ends) {
            char line[96];
            std::snprintf(line, sizeof line, "turnshard: first frame%s shown %.1f ms after start-up\n",
                          quitAfterFirstBody_ ? " with the puzzle's body" : "",
                          SecondsBetween(kProgramStart, Clock::now()) * 1000.0);
            err << line;
            break;
        }
    }
    return code;
}

}  // namespace ts
