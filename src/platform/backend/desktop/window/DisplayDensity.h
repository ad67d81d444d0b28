#pragma once
// How dense the display under a window is, as the system reports it.
struct SDL_Window;

namespace ts {

// Dots per inch of the display `window` is on: SDL's diagonal density where it has one (from the
// monitor's physical size), else, on an X server that gives its monitors no physical size (Xvfb, some
// remote desktops), the screen's width in pixels over its width in millimetres; 0 when neither is
// known.
float DisplayDensity(SDL_Window* window);

}  // namespace ts
