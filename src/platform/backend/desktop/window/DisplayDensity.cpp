/*
 * Prefers SDL's diagonal density and falls back to one worked out from the X screen's width. Both
 * go through the same filter, so callers get either a positive finite number or 0.
 */
#include "platform/backend/desktop/window/DisplayDensity.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cmath>

namespace ts {

namespace {

constexpr float kMillimetresPerInch = 25.4f;

float Usable(float dpi) {
    return std::isfinite(dpi) && dpi > 0 ? dpi : 0;
}

// The X screen's own pixels and millimetres, which the server always has.
float X11ScreenDensity(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the layout of the struct it fills, so it has to be set before
    // the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return 0;
    Display* display = info.info.x11.display;
    const int screen = DefaultScreen(display);
    const int pixels = DisplayWidth(display, screen);
    const int millimetres = DisplayWidthMM(display, screen);
    if (pixels <= 0 || millimetres <= 0) return 0;
    // For example, 1920 pixels across 508 mm give 1920 * 25.4 / 508 = 96 dots per inch.
    return Usable(static_cast<float>(pixels) * kMillimetresPerInch / static_cast<float>(millimetres));
}

}  // namespace

float DisplayDensity(SDL_Window* window) {
    if (!window) return 0;
    const int index = SDL_GetWindowDisplayIndex(window);
    float diagonal = 0;
    if (index >= 0 && SDL_GetDisplayDPI(index, &diagonal, nullptr, nullptr) == 0 && Usable(diagonal) > 0)
        return diagonal;
    return X11ScreenDensity(window);
}

}  // namespace ts
