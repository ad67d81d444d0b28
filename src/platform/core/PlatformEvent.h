#pragma once
// What a backend reports to the engine once per event: a neutral form of touches, keys and window
// notices, so that the engine core never sees SDL. Positions are pixels from the bottom-left corner
// of the drawable area, y up.
#include <cstdint>

namespace ts {

// Escape is also the phone's back key and Backspace; on the puzzle screen the arrows turn the body as
// a finger would, in the menu the arrows, the page keys, Home and End scroll the list. Enter is also
// the keypad's. Tab moves the keyboard focus to the next button, BackTab (Shift+Tab) to the one before.
enum class Key : std::uint8_t {
    Escape,
    F3,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Enter,
    Space,
    Tab,
    BackTab,
    Other
};

struct PlatformEvent {
    enum class Kind : std::uint8_t {
        FingerDown,   // finger (or left mouse button) touches at (x, y)
        FingerMove,   // it moves to (x, y)
        FingerUp,     // it lifts at (x, y)
        FingerCancel, // the system took the touch away
        KeyDown,      // key; Escape is also the phone's back key
        KeyUp,        // key released; reported for the arrows only
        Wheel,        // wheel turned by `delta` notches (positive: away from the user), pointer at (x, y)
        FocusGained,
        FocusLost,
        Paused,       // minimised or sent to the background
        Resumed,
        Resized,      // drawable size is now (x, y) pixels
        Quit,
    };
    Kind kind = Kind::Quit;
    std::int64_t finger = 0;  // stable per finger during one touch; the mouse is finger 0
    float x = 0;
    float y = 0;
    Key key = Key::Other;
    float delta = 0;  // Wheel only
};

}  // namespace ts
