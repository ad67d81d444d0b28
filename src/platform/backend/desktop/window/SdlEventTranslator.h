#pragma once
// Turns SDL events into the engine's neutral PlatformEvent. Part of the SDL backend; nothing above the
// backend sees SDL.
//
// - Touches: SDL finger events, positions from SDL's 0..1 range to drawable pixels with the origin at
//   the bottom-left. Each SDL finger gets a small id of ours from 1 up for as long as it touches.
// - The mouse's left button is finger 0. SDL's mouse events made up from touches (SDL_TOUCH_MOUSEID)
//   and its touch events made up from the mouse (SDL_MOUSE_TOUCHID) are dropped, so each gesture
//   arrives once.
// - Escape, Backspace and the phone's back key (AC_Back) are Key::Escape; key repeats are dropped (a
//   held arrow's drag is made by Input from the frame time). The arrows are reported pressed and
//   released; other keys pressed only. Tab with Shift held is Key::BackTab.
// - Minimised or sent to the background: Paused; back: Resumed, once per pause.
#include <SDL2/SDL_events.h>

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>

#include "platform/core/PlatformEvent.h"

namespace ts {

class SdlEventTranslator {
public:
    // Fingers that can touch at once; more are ignored until one lifts.
    static constexpr std::size_t kMaxFingers = 10;

    // `windowSize` is in SDL's window units (mouse positions), `drawableSize` in pixels; they differ
    // on high-density screens. Empty when the event means nothing to the game.
    std::optional<PlatformEvent> Translate(const SDL_Event& event, glm::ivec2 windowSize,
                                           glm::ivec2 drawableSize);

private:
    struct Finger {
        bool down = false;
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
    };
    std::optional<PlatformEvent> TranslateFinger(const SDL_TouchFingerEvent& e, std::uint32_t type,
                                                 glm::ivec2 drawableSize);
    std::optional<PlatformEvent> TranslateWindow(const SDL_WindowEvent& e, glm::ivec2 drawableSize);

    std::array<Finger, kMaxFingers> fingers_{};
    bool mouseDown_ = false;
    bool paused_ = false;
};

}  // namespace ts
