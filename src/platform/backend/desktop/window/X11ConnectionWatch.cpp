#include "platform/backend/desktop/window/X11ConnectionWatch.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
// After Xlib (through SDL_syswm.h): the XCB side of the same connection.
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <atomic>

namespace ts {
namespace {

// One watched display at a time: SDL's x11 driver keeps one connection for all its windows.
std::atomic<Display*> watched{nullptr};
std::atomic<bool> lost{false};
XIOErrorHandler previous = nullptr;  // the handler found before the first watch
int watches = 0;                     // watches alive; the last to go puts `previous` back

// Called first on a broken connection. Returning from it is allowed; the exit handler comes next.
int OnConnectionBroken(Display* display) {
    if (display == watched.load()) return 0;
    return previous ? previous(display) : 0;
}

// Called next, for the watched display only. Returning keeps the process: Xlib marks the connection
// broken and every later call on it fails at once.
void OnConnectionLost(Display*, void*) {
    lost.store(true);
}

}  // namespace

std::unique_ptr<X11ConnectionWatch> X11ConnectionWatch::Watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return nullptr;
    Display* display = info.info.x11.display;
    lost.store(false);
    watched.store(display);
    const XIOErrorHandler found = XSetIOErrorHandler(OnConnectionBroken);
    if (watches++ == 0) previous = found;
    XSetIOErrorExitHandler(display, OnConnectionLost, nullptr);
    return std::unique_ptr<X11ConnectionWatch>(new X11ConnectionWatch());
}

X11ConnectionWatch::~X11ConnectionWatch() {
    // The display's exit handler stays: SDL may close the display later, and on a lost connection
    // that close notices the loss once more, which must not end the process. It sets only `lost`.
    // After a loss the I/O handler stays too, for whatever still asks the broken connection before
    // the process ends.
    if (--watches > 0 || lost.load()) return;
    XSetIOErrorHandler(previous);
    previous = nullptr;
    watched.store(nullptr);
}

bool X11ConnectionWatch::Lost() const {
    // The GL driver writes its frames through XCB on the same connection, so XCB can learn of the loss
    // before Xlib does; a swap started on the broken connection then spins for seconds in Mesa.
    if (!lost.load()) {
        Display* display = watched.load();
        if (display && xcb_connection_has_error(XGetXCBConnection(display))) lost.store(true);
    }
    return lost.load();
}

}  // namespace ts
