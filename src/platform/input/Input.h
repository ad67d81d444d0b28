#pragma once
// Touches, keys and the screen as the game reads them during a frame. A scene has one (InputOf), which
// it feeds at step 1 of every frame through FrameInput.
//
// The backend queues raw events; at the start of each frame the scene hands them to BeginFrame,
// which turns them into per-frame touch phases: a finger that went down this frame is Began, one
// that travelled Moved (with the travel since the last frame), one that stayed put Stationary,
// one that lifted Ended and one the system took away Canceled. A down and an up in the same
// frame are spread over two frames so that the game always sees Began before Ended; an up and a
// down in one frame (a quick re-tap) likewise give Ended, then Began in the next frame: a new
// press never shares its frame with the lift of any finger.
//
// The arrow keys drag as a finger would, so that the puzzle can be turned from a keyboard: while one is
// held, finger kKeyFinger is down, from the centre of the lower 70 percent of the screen (where the
// puzzle takes its swipes), and travels kKeyDragSpeed pixels per second of frame time in the arrow's
// direction (two arrows: diagonally, at the same speed); it lifts once every arrow is released, so
// the release glide follows as after a swipe. It obeys the same rules as a real finger (it waits
// while another lifts; with multi-touch off it waits for the screen to be free).
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/FrameInput.h"
#include "platform/core/Math.h"
#include "platform/core/PlatformEvent.h"

namespace ts {

class Scene;

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    std::int64_t fingerId = 0;
    Vec2 position{0, 0};       // pixels from the bottom-left corner
    Vec2 deltaPosition{0, 0};  // travel since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

class Input final : public FrameInput {
public:
    // The finger id of the arrow keys' drag: no real finger has it (the mouse is 0, touches 1 up).
    static constexpr std::int64_t kKeyFinger = 1000;
    // How fast a held arrow drags, pixels per second.
    static constexpr float kKeyDragSpeed = 600.0f;
    // Fingers followed at once, as many as a phone follows; more are ignored until some lift.
    static constexpr int kMaxTouches = 10;

    // Only finger, key and wheel events belong here; others are ignored.
    void Queue(const PlatformEvent& event) override;
    // `deltaSeconds`: the frame's time, which a held arrow's drag travels by.
    void BeginFrame(float deltaSeconds = 0.0f) override;
    // A new drawable size; the dots per inch stay.
    void Resize(int width, int height) override { SetScreen(width, height, dpi_); }

    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    // Off: only the first finger down is followed; other fingers are ignored until it lifts.
    bool MultiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

    bool GetKeyDown(Key key) const;
    // Takes a key press of this frame away, so that no later reader sees it (the keyboard focus takes
    // the Enter that presses its button, so that no default button is pressed by it too).
    void ConsumeKeyDown(Key key);
    // Whether held arrows drag (on by default). The game turns it off where the arrows mean
    // something else (a list scrolls by them); turned off, a drag the arrows hold lifts in the next
    // frame, and one held on comes back when it is turned on again.
    bool ArrowsDrag() const { return arrowsDrag_; }
    void SetArrowsDrag(bool drag) { arrowsDrag_ = drag; }
    float WheelDelta() const { return wheel_; }
    Vec2 WheelPosition() const { return wheelPosition_; }

    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // Dots per inch as the device reports it; 0 when it does not know.
    float ScreenDpi() const { return dpi_; }
    void SetScreen(int width, int height, float dpi) {
        width_ = width;
        height_ = height;
        dpi_ = dpi;
    }
    // How far in from each edge the screen is clear of notches, rounded corners and system bars, in
    // pixels; all 0 (the default) where the whole screen is clear. UI elements with a SafeArea keep
    // inside it.
    struct Insets {
        float left = 0;
        float bottom = 0;
        float right = 0;
        float top = 0;
        bool operator==(const Insets&) const = default;
    };
    const Insets& SafeInsets() const { return safeInsets_; }
    void SetSafeInsets(const Insets& insets) { safeInsets_ = insets; }

    // Whether the user-interface event system has a selected element (a press on a widget that
    // is still held); the swipe input will not start a gesture then.
    bool UiElementSelected() const { return uiSelected_; }
    void SetUiElementSelected(bool selected) { uiSelected_ = selected; }

    // The user-interface event system's hook for new presses. BeginFrame calls it once the frame's
    // touches are known, in any frame in which a finger went down, before any component updates: the
    // event system takes the press there and sets UiElementSelected, so that every component of the
    // frame learns whether the press landed on a widget, whatever the scene order. One handler at a
    // time; `owner` identifies it, and clearing with another owner does nothing.
    void SetPressHandler(const void* owner, std::function<void()> handler);
    void ClearPressHandler(const void* owner);
    // The same for keys: called by BeginFrame in any frame in which a key went down, after the press
    // handler and before any component updates. One handler at a time, by owner as above.
    void SetKeyHandler(const void* owner, std::function<void()> handler);
    void ClearKeyHandler(const void* owner);

private:
    bool Apply(const PlatformEvent& event);  // false: leave it (and the rest) for the next frame
    // Puts down, moves or lifts the arrow keys' finger for this frame.
    void DragByKeys(float deltaSeconds);
    Touch* FindTouch(std::int64_t finger);

    std::deque<PlatformEvent> queue_;
    std::vector<Touch> touches_;
    std::vector<Key> keys_;
    bool multiTouch_ = true;
    float wheel_ = 0;
    Vec2 wheelPosition_{0, 0};
    int width_ = 1080;
    int height_ = 1920;
    float dpi_ = 0;
    Insets safeInsets_;
    bool uiSelected_ = false;
    std::uint8_t arrowsHeld_ = 0;  // one bit per arrow key, by Key value
    bool arrowsDrag_ = true;
    const void* pressOwner_ = nullptr;
    std::function<void()> pressHandler_;
    const void* keyOwner_ = nullptr;
    std::function<void()> keyHandler_;
};

// The scene's input: the one attached to `scene`, or a new one (a 1080 by 1920 screen, nothing held)
// attached now. Touches and keys the scene was given before it had one are not in it; whoever runs a
// scene from a backend asks for it before the first event comes.
Input& InputOf(Scene& scene);

}  // namespace ts
