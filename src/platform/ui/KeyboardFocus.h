#pragma once
// The keyboard's way through the UI, and what a screen reader is shown of it: the buttons a finger
// could press now, in reading order, one of them focused.
//
// - Focusable: an active, enabled, interactable Button with a rectangle on a canvas whose centre a
//   touch would reach (the topmost hit there is the button or one of its children). A button inside
//   a scroll view counts while the view itself can be touched (a hit at the viewport's centre lies
//   inside the view), even when it is scrolled out of sight: focusing it scrolls it into view.
// - Reading order: rows from the top of the screen down (two buttons whose centres lie within half
//   the lower one's height are on one row), each row from left to right.
// - Tab focuses the next focusable button, BackTab (Shift+Tab) the one before, both wrapping around;
//   from no focus, Tab takes the first and BackTab the last. Enter or Space press the focused button
//   as a click would, and are taken from the frame (Input::ConsumeKeyDown) so that no other reader
//   acts on them too. Without a focus, or while the ring is hidden, Enter and Space are left alone.
// - The ring: two outlines around the focused button, dark outside and light inside, so that it
//   shows on any background. Nothing shows until the keyboard moves the focus (a player who never
//   presses Tab sees no ring); a finger or mouse press hides it again, and a focused button that
//   stops being focusable (another screen) drops the focus.
//
// The event system owns one and calls it from Input's key handler, before any component updates. The
// canvas that lays out the focused button draws the ring last in its draw list (EmitRing).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/DrawList.h"
#include "platform/core/UiRect.h"

namespace ts {

class Button;
class Canvas;
class EventSystem;
class Scene;
class SceneObject;
class ScrollRect;

class KeyboardFocus {
public:
    // Outline widths of the ring, in canvas units: the dark outer one and the light inner one.
    static constexpr float kRingOuter = 6;
    static constexpr float kRingInner = 4;
    static constexpr Color kRingDark{0.05f, 0.05f, 0.1f, 1};
    static constexpr Color kRingLight{1, 1, 1, 1};

    struct Target {
        Button* button = nullptr;
        UiRect screen;  // pixels, bottom-left origin
    };

    explicit KeyboardFocus(EventSystem& events);
    ~KeyboardFocus();
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    // This frame's keys: Tab, BackTab, Enter and Space as above.
    void TakeKeys();
    // A finger or the mouse went down: the ring hides (the focus is kept for the next Tab).
    void PointerUsed() { ringShown_ = false; }
    // Focuses `button` and shows the ring (a screen reader's focus moved to the button's twin on the
    // page); a button that is not focusable is refused.
    bool FocusOn(Button& button);
    // Presses `button` as a click would, when it is focusable (a screen reader's press on its twin).
    bool Press(Button& button);

    // The focused button while it is focusable, or nullptr.
    Button* Focused();
    bool RingShown() { return ringShown_ && Focused(); }

    // The focusable buttons of the scene in reading order. `out` is cleared and refilled.
    void Collect(std::vector<Target>& out);

    // The scene's keyboard focus (its live event system's), or nullptr.
    static KeyboardFocus* Of(const Scene& scene);
    // Adds the ring's quads to `out` when the focused button lies on `canvas` and the ring shows.
    static void EmitRing(Canvas& canvas, DrawList& out);

    // What a screen reader says for a button: the namer the game set, or else the texts of the
    // button's labels, joined by spaces.
    using Namer = std::function<std::string(Button&)>;
    static void SetNamer(Namer namer);
    static std::string NameOf(Button& button);
    // The texts of the labels on the button and under it, joined by spaces.
    static std::string LabelsOf(Button& button);
    // The same for every shown text under `object`.
    static std::string LabelsUnder(SceneObject& object);

private:
    // A scroll view's answer, kept for the length of one Collect: its buttons share one hit test.
    struct ViewReach {
        const ScrollRect* view;
        bool reached;
    };
    bool Focusable(Button& button, std::vector<ViewReach>* views = nullptr);
    void Move(int step);
    void ScrollIntoView(Button& button);

    EventSystem& events_;
    Ref<Button> focused_;
    bool ringShown_ = false;
    std::vector<Target> targets_;
    std::vector<Button*> buttons_;
    std::vector<Canvas*> canvases_;
    std::vector<ViewReach> views_;
};

}  // namespace ts
