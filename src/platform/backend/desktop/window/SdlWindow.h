#pragma once
// The desktop window: SDL video, one resizable window with an OpenGL ES 3.0 context (depth 24, vsync
// where offered), and its events translated into PlatformEvent. Opening it makes the context current
// on the calling thread; the Renderer is made after that and must go before the window does.
//
// An X11 window whose connection the server drops (its client killed from outside) reports Quit once,
// then nothing; its swaps show nothing (see X11ConnectionWatch), so the game ends as a close does.
//
// For tests and tools, `offscreen` uses SDL's offscreen video driver: the same window and context,
// through EGL on Mesa's software rasteriser, with no display server. The window needs no audio
// device; sound is the audio layer's business.
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <span>
#include <string>

#include "platform/core/PlatformEvent.h"

struct SDL_Window;

namespace ts {

class SdlEventTranslator;
class X11ConnectionWatch;

struct SdlWindowSettings {
    std::string title = "Turnshard";
    int width = 540;  // window units (logical size); portrait 9:16
    int height = 960;
    // Instead of width x height, the size FitWindowToDisplay gives for the first display's usable area.
    bool fitDisplay = false;
    bool resizable = true;
    bool vsync = true;       // asks for it; runs without where the driver offers none
    bool offscreen = false;  // SDL's offscreen driver: no display needed
};

class SdlWindow {
public:
    // Null when SDL video, the window or a GL ES 3.0 context cannot be had, with SDL's reason in
    // *error when given.
    static std::unique_ptr<SdlWindow> Open(const SdlWindowSettings& settings = {},
                                           std::string* error = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Pixels the GL back buffer has (screen positions are in these).
    glm::ivec2 DrawableSize() const;
    // The window's size in SDL window units (differs from pixels on high-density screens).
    glm::ivec2 WindowSize() const;
    // Dots per inch of the display the window is on, as the system reports it; 0 when it does not.
    float DisplayDpi() const;

    // The next event that means something to the game, without waiting. False when none is queued.
    bool PollEvent(PlatformEvent& event);
    // Like PollEvent but sleeps up to `timeoutMilliseconds` for one, so an idle game uses no CPU.
    bool WaitEvent(PlatformEvent& event, int timeoutMilliseconds);

    // Shows the frame just drawn, then waits until the driver has finished the frame before it: frames
    // never run more than one ahead of the driver, paced or not.
    void SwapBuffers();

    // The window's icon where the window system shows one: `rgba` is width × height × 4 bytes, rows
    // top first. False when SDL could not take it (the window keeps the icon it had).
    bool SetIcon(int width, int height, std::span<const std::uint8_t> rgba);

    // Whether the driver took a swap interval. Some (Xvfb's) take it and still return from every
    // swap at once: the window loop watches its frames to know.
    bool Vsync() const { return vsync_; }
    // The refresh rate of the display the window is on, frames a second; 0 when unknown (Xvfb).
    int RefreshRate() const;
    // Name of SDL's video driver in use ("x11", "wayland", "offscreen", ...).
    const char* VideoDriver() const;

    SDL_Window* Native() const { return window_; }

private:
    SdlWindow();
    void KeepOneFrameAhead();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool vsync_ = false;
    bool pbuffer_ = false;  // the offscreen driver: swaps neither show nor flush
    void* lastFrame_ = nullptr;  // GLsync: the fence after the last frame swapped, until it is waited for
    std::unique_ptr<SdlEventTranslator> translator_;
    std::unique_ptr<X11ConnectionWatch> x11_;  // x11 driver only
    bool lossReported_ = false;
};

}  // namespace ts
