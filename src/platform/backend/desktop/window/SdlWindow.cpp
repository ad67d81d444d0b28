#include "platform/backend/desktop/window/SdlWindow.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/backend/desktop/window/DisplayDensity.h"
#include "platform/backend/desktop/window/SdlEventTranslator.h"
#include "platform/backend/desktop/window/WindowFit.h"
#include "platform/backend/desktop/window/X11ConnectionWatch.h"

namespace ts {
namespace {

std::string Reason(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// The first display's area less its task bars and docks, where a centred window opens; zero when the
// system does not say.
glm::ivec2 UsableDisplayArea() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {0, 0};
    return {usable.w, usable.h};
}

bool Absolute(const char* path) {
    return path && path[0] == '/';
}

// Without a runtime folder, and with neither a socket handed over nor a display named by its full
// path, Wayland has nowhere to connect, and trying says "error: XDG_RUNTIME_DIR is invalid or not set"
// on stderr before SDL moves on to the next driver. Then SDL tries every driver but Wayland, in its
// own order. A driver named in SDL_VIDEODRIVER is left to SDL.
void SkipUnreachableWayland() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((asked && *asked) || Absolute(std::getenv("XDG_RUNTIME_DIR")) || std::getenv("WAYLAND_SOCKET") ||
        Absolute(std::getenv("WAYLAND_DISPLAY")))
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || std::strcmp(name, "wayland") == 0) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const SdlWindowSettings& settings, std::string* error) {
    if (settings.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // GL ES through EGL on every desktop driver, as on phones.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // The mouse is finger 0 by our own translation; SDL's made-up touches would only be dropped.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!settings.offscreen) SkipUnreachableWayland();
    // SIGINT and SIGTERM are the game's own (app/EndSignals.h), with SIGHUP: SDL's handler for the
    // first two would make them a close, and leave SIGHUP killing the game unsaved.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = Reason("SDL video");
        return nullptr;
    }
    // Without a display SDL falls back on its own to a driver that shows nothing; a window nobody
    // can see is no window. Asked for by name (SDL_VIDEODRIVER, or offscreen runs), it is meant.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!settings.offscreen && (!asked || !*asked) && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (error) *error = "no display";
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->pbuffer_ = driver && std::strcmp(driver, "offscreen") == 0;

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const glm::ivec2 size = settings.fitDisplay ? FitWindowToDisplay(UsableDisplayArea())
                                                : glm::ivec2(settings.width, settings.height);
    window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       size.x, size.y, flags);
    if (!window->window_) {
        if (error) *error = Reason("window");
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        if (error) *error = Reason("GL ES 3.0 context");
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(window->window_, window->context_) != 0) {
        if (error) *error = Reason("make context current");
        return nullptr;
    }
    window->x11_ = X11ConnectionWatch::Watch(window->window_);
    if (settings.vsync) {
        // Adaptive vsync first (late frames tear rather than wait a whole refresh), then plain.
        window->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return window;
}

SdlWindow::SdlWindow() : translator_(std::make_unique<SdlEventTranslator>()) {}

SdlWindow::~SdlWindow() {
    // On a lost X connection every request Xlib builds is refused, and SDL's teardown (the context,
    // the window, the input extension's grabs) would go on with the refused ones and crash: the
    // process is ending, so it keeps them.
    if (x11_ && x11_->Lost()) return;
    if (lastFrame_) glDeleteSync(static_cast<GLsync>(lastFrame_));
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlWindow::DrawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

glm::ivec2 SdlWindow::WindowSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
}

float SdlWindow::DisplayDpi() const {
    return DisplayDensity(window_);
}

bool SdlWindow::PollEvent(PlatformEvent& event) {
    if (x11_ && x11_->Lost()) {
        if (lossReported_) return false;
        lossReported_ = true;
        event = PlatformEvent{.kind = PlatformEvent::Kind::Quit};
        return true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (auto translated = translator_->Translate(e, WindowSize(), DrawableSize())) {
            event = *translated;
            return true;
        }
    }
    return false;
}

bool SdlWindow::WaitEvent(PlatformEvent& event, int timeoutMilliseconds) {
    const Uint64 deadline =
        SDL_GetTicks64() + static_cast<Uint64>(timeoutMilliseconds > 0 ? timeoutMilliseconds : 0);
    for (;;) {
        if (PollEvent(event)) return true;
        if (x11_ && x11_->Lost()) return false;  // nothing more will come, and waiting would ask X
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline) return false;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(deadline - now)) == 0) return false;
        if (auto translated = translator_->Translate(e, WindowSize(), DrawableSize())) {
            event = *translated;
            return true;
        }
    }
}

void SdlWindow::SwapBuffers() {
    // The offscreen driver draws into a pbuffer, whose swap does nothing at all, not even a flush:
    // Mesa's software rasteriser would keep every frame's commands queued, and memory would grow by
    // megabytes a second.
    if (pbuffer_) glFlush();
    if (x11_ && x11_->Lost()) return;
    SDL_GL_SwapWindow(window_);
    KeepOneFrameAhead();
}

void SdlWindow::KeepOneFrameAhead() {
    // Where nothing paces the swaps (the offscreen driver, a replay at a fixed step, a display without
    // vsync), frames are handed to the driver faster than its rasteriser finishes them, and each one
    // waiting keeps its commands and buffers in process memory: running flat out, the driver's share
    // grew by tens of megabytes. So each swap waits until the frame before it is done: at most one frame
    // is in the driver's hands while the next is made. Where a display paces the swaps, that frame is
    // long done and the wait costs nothing.
    const GLsync previous = static_cast<GLsync>(lastFrame_);
    lastFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!previous) return;
    constexpr GLuint64 kGiveUpNanoseconds = 1'000'000'000;  // a driver that never signals must not hang us
    glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kGiveUpNanoseconds);
    glDeleteSync(previous);
}

int SdlWindow::RefreshRate() const {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool SdlWindow::SetIcon(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width,
                                                           height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return false;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

const char* SdlWindow::VideoDriver() const {
    return SDL_GetCurrentVideoDriver();
}

}  // namespace ts
