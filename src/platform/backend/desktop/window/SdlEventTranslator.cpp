/*
 * Translates one SDL event at a time: Translate branches on the event type, hands fingers and
 * window changes to their own methods, and small helpers build the resulting PlatformEvent. The
 * object remembers which fingers are down, whether the left button is held and whether the game is
 * paused, so events must be passed in the order they arrive for presses, releases and pauses to
 * pair up. App events and window events share the pause state. An empty result means there is
 * nothing to pass on, though the event may still have had an effect, as a dropped file does.
 */
#include "platform/backend/desktop/window/SdlEventTranslator.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_stdinc.h>
#include <SDL2/SDL_touch.h>

#include "platform/input/DroppedFiles.h"

namespace ts {
namespace {

using Kind = PlatformEvent::Kind;

// Window units (top-left origin) to drawable pixels (bottom-left origin).
glm::vec2 MouseToPixels(float x, float y, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // With a 540x960 window and a 1080x1920 drawable both scales are 2, so (100, 50) from the top
    // left becomes (200, 1820) from the bottom left. A window side of zero would divide by zero,
    // so it scales by 1.
    const float sx =
        windowSize.x > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x) : 1.0f;
    const float sy =
        windowSize.y > 0 ? static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y) : 1.0f;
    return {x * sx, static_cast<float>(drawableSize.y) - y * sy};
}

PlatformEvent Pointer(Kind kind, std::int64_t finger, glm::vec2 at) {
    return {.kind = kind, .finger = finger, .x = at.x, .y = at.y};
}

// Shared by key presses and releases, so both agree on which keys are arrows.
std::optional<Key> ArrowKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

PlatformEvent Notice(Kind kind) {
    PlatformEvent event;
    event.kind = kind;
    return event;
}

}  // namespace

std::optional<PlatformEvent> SdlEventTranslator::Translate(const SDL_Event& event, glm::ivec2 windowSize,
                                                           glm::ivec2 drawableSize) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return TranslateFinger(event.tfinger, event.type, drawableSize);

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return std::nullopt;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseDown_) return std::nullopt;  // a press or release we never saw begin
            // Set only for an accepted left press and cleared by its release; motion handling
            // relies on it to tell a drag from a hover.
            mouseDown_ = down;
            const glm::vec2 at =
                MouseToPixels(static_cast<float>(b.x), static_cast<float>(b.y), windowSize, drawableSize);
            return Pointer(down ? Kind::FingerDown : Kind::FingerUp, 0, at);
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            // Moving the mouse with the left button up yields nothing, so a move from finger 0
            // always follows its press.
            if (m.which == SDL_TOUCH_MOUSEID || !mouseDown_) return std::nullopt;
            const glm::vec2 at =
                MouseToPixels(static_cast<float>(m.x), static_cast<float>(m.y), windowSize, drawableSize);
            return Pointer(Kind::FingerMove, 0, at);
        }
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& w = event.wheel;
            if (w.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            // The precise value can be a fraction of a notch on smooth-scrolling devices, and it
            // is passed on unrounded.
            float notches = w.preciseY;
            // SDL reports the opposite sign for a flipped wheel; negating it gives both settings
            // the same meaning.
            if (w.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // A purely sideways scroll has no vertical part and ends here.
            if (notches == 0.0f) return std::nullopt;
            const glm::vec2 at = MouseToPixels(static_cast<float>(w.mouseX), static_cast<float>(w.mouseY),
                                               windowSize, drawableSize);
            PlatformEvent wheel = Pointer(Kind::Wheel, 0, at);
            wheel.delta = notches;
            return wheel;
        }
        case SDL_KEYDOWN: {
            if (event.key.repeat != 0) return std::nullopt;
            PlatformEvent e = Notice(Kind::KeyDown);
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                case SDLK_BACKSPACE:
                    e.key = Key::Escape;
                    break;
                case SDLK_F3:
                    e.key = Key::F3;
                    break;
                case SDLK_PAGEUP:
                    e.key = Key::PageUp;
                    break;
                case SDLK_PAGEDOWN:
                    e.key = Key::PageDown;
                    break;
                case SDLK_HOME:
                    e.key = Key::Home;
                    break;
                case SDLK_END:
                    e.key = Key::End;
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    e.key = Key::Enter;
                    break;
                case SDLK_SPACE:
                    e.key = Key::Space;
                    break;
                case SDLK_TAB:
                    e.key = (event.key.keysym.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
                    break;
                default:
                    // A key with no case of its own still gives a KeyDown, as Key::Other, so a
                    // press of any key can be noticed.
                    e.key = ArrowKey(event.key.keysym.sym).value_or(Key::Other);
                    break;
            }
            return e;
        }
        case SDL_KEYUP: {
            const auto arrow = ArrowKey(event.key.keysym.sym);
            // Other keys never report a release, so nothing that listens may wait for one from
            // them.
            if (!arrow || event.key.repeat != 0) return std::nullopt;
            PlatformEvent e = Notice(Kind::KeyUp);
            e.key = *arrow;
            return e;
        }
        case SDL_WINDOWEVENT:
            return TranslateWindow(event.window, drawableSize);

        case SDL_APP_WILLENTERBACKGROUND:
            // Minimising sets the same flag, so a window minimised and then sent to the background
            // pauses once, and whichever return comes first resumes it.
            if (paused_) return std::nullopt;
            paused_ = true;
            return Notice(Kind::Paused);
        case SDL_APP_DIDENTERFOREGROUND:
            if (!paused_) return std::nullopt;
            paused_ = false;
            return Notice(Kind::Resumed);

        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            return Notice(Kind::Quit);

        case SDL_DROPFILE:
            // A file dropped onto the window goes to the game's own queue, not the scene's events.
            if (event.drop.file) {
                // The event owns the dropped name and the receiver must free it, so the push comes
                // before the free. For the same reason one drop event must not be translated
                // twice.
                DroppedFiles::Shared().Push(event.drop.file);
                SDL_free(event.drop.file);
            }
            return std::nullopt;

        default:
            return std::nullopt;
    }
}

std::optional<PlatformEvent> SdlEventTranslator::TranslateFinger(const SDL_TouchFingerEvent& e,
                                                                 std::uint32_t type,
                                                                 glm::ivec2 drawableSize) {
    if (e.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
    // SDL measures y down from the top, so it is flipped: (0.25, 0.25) on a 1080x1920 drawable
    // becomes (270, 1440).
    const glm::vec2 at{e.x * static_cast<float>(drawableSize.x),
                       (1.0f - e.y) * static_cast<float>(drawableSize.y)};

    // kMaxFingers, one past the last index, stands for "no slot". Touch device and finger id must
    // both match, since two devices may use the same finger id.
    std::size_t slot = kMaxFingers;
    for (std::size_t i = 0; i < kMaxFingers; ++i) {
        if (fingers_[i].down && fingers_[i].touch == e.touchId && fingers_[i].finger == e.fingerId) slot = i;
    }
    if (type == SDL_FINGERDOWN) {
        if (slot == kMaxFingers) {
            // Takes the lowest free slot; the second condition stops the loop at the first one
            // found.
            for (std::size_t i = 0; i < kMaxFingers && slot == kMaxFingers; ++i) {
                if (!fingers_[i].down) slot = i;
            }
            if (slot == kMaxFingers) return std::nullopt;  // every slot taken
            fingers_[slot] = {.down = true, .touch = e.touchId, .finger = e.fingerId};
        }
        // Adding 1 keeps id 0 for the mouse, so slot 0 reports as finger 1. A second press from a
        // finger already held keeps its slot and id.
        return Pointer(Kind::FingerDown, static_cast<std::int64_t>(slot) + 1, at);
    }
    if (slot == kMaxFingers) return std::nullopt;  // a finger whose touch we did not see begin
    if (type == SDL_FINGERMOTION) return Pointer(Kind::FingerMove, static_cast<std::int64_t>(slot) + 1, at);
    // Frees the slot but leaves the others in place: with fingers 1 and 2 held, lifting 1 lets the
    // next touch become 1 while 2 keeps its id.
    fingers_[slot].down = false;
    return Pointer(Kind::FingerUp, static_cast<std::int64_t>(slot) + 1, at);
}

std::optional<PlatformEvent> SdlEventTranslator::TranslateWindow(const SDL_WindowEvent& e,
                                                                 glm::ivec2 drawableSize) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return Notice(Kind::FocusGained);
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return Notice(Kind::FocusLost);
        case SDL_WINDOWEVENT_MINIMIZED:
            if (paused_) return std::nullopt;
            paused_ = true;
            return Notice(Kind::Paused);
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            // A window shown without a pause before it, as when it first opens, gives no Resumed.
            if (!paused_) return std::nullopt;
            paused_ = false;
            return Notice(Kind::Resumed);
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // For Resized, x and y carry the new drawable size in pixels, not a position.
            PlatformEvent r = Notice(Kind::Resized);
            r.x = static_cast<float>(drawableSize.x);
            r.y = static_cast<float>(drawableSize.y);
            return r;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace ts
