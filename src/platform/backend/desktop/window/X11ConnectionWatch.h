#pragma once
// The window's X connection, watched for its loss. When the X server drops the game's connection
// (its client killed from outside, as xkill and `xdotool windowkill` do, or the server gone), Xlib
// by default prints "X connection to :0 broken" and exits the process with 1, from inside whatever
// call noticed, so nothing the game saves on quitting is saved. While a watch lives, that loss is
// silent and the process goes on: Lost() turns true, and the window reports a quit, so the game ends
// as a close does. Xlib refuses every later request on the broken connection, and some callers crash
// on the refusal (SDL's teardown of the window does): after a loss, the window asks X nothing more.
//
// Only for a window of SDL's x11 driver (Watch gives null for any other); main thread only. Xlib's
// I/O error handler is process-wide: the last watch to go puts back the one the first found (unless
// the connection was lost: then the process is ending), and the loss of any other display is passed on
// to it.
#include <memory>

struct SDL_Window;

namespace ts {

class X11ConnectionWatch {
public:
    static std::unique_ptr<X11ConnectionWatch> Watch(SDL_Window* window);
    ~X11ConnectionWatch();
    X11ConnectionWatch(const X11ConnectionWatch&) = delete;
    X11ConnectionWatch& operator=(const X11ConnectionWatch&) = delete;

    // True once the connection is gone: nothing drawn is shown any more.
    bool Lost() const;

private:
    X11ConnectionWatch() = default;
};

}  // namespace ts
