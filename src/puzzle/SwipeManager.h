#pragma once
// Turns the player's finger into move vectors for the puzzle controller. One finger at a time; a
// gesture is followed only if it begins inside the active zone (the full width and the lower 70 percent
// of the screen) while no user-interface element is selected, and then until the finger lifts, wherever
// it goes. Travel in pixels becomes units of 1/80 inch by the screen's density (200 dpi when the device
// reports 10 or less); the controller turns the body one degree per unit.
//
// A phone's screen keeps its size; a desktop window may be resized, and the zone follows: each press is
// tested against the zone's fractions of the screen's size at that moment.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class Fields;
class PuzzleController;
struct PuzzleTestPeer;

class SwipeManager : public Component {
public:
    // Designer setting: receives the moves and releases; empty: they are dropped.
    Ref<PuzzleController> Controller;

    // The player's turning sensitivity: each move is this many times the usual one degree per
    // 1/80 inch (set by the settings; 1, the usual, unless the player chose otherwise).
    float Sensitivity = 1;

    // Off: no touch is read at all, and a gesture under way is dropped without a release.
    void SetSwipeEnable(bool enable);

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "SwipeManager"; }

protected:
    // Single touch and the density.
    void Start() override;
    // Reads the first touch: Began may start a gesture, Moved sends the travel, Ended or Canceled
    // the release.
    void Update() override;
    // A gesture under way is dropped without a release: the finger may lift unseen.
    void OnDisable() override;

private:
    friend struct PuzzleTestPeer;

    // Whether a gesture may begin at `position` (pixels from the bottom-left): no selected UI element
    // and inside the zone, its edges included.
    bool SwipeInActiveZone(Vec2 position) const;
    // Sends the travel (pixels) as a move vector.
    void MoveTouch(float changeX, float changeY);
    void EndTouch();

    // Active zone, as fractions of the screen (taken in pixels of the screen of each press).
    Vec2 disableZoneX{0, 1};     // left and right limits
    Vec2 disableZoneY{0, 0.7f};  // lower and upper limits
    Vec2 fingerLast{0, 0};        // the finger's position at the previous report, pixels
    float DPI = 0;                // screen density used for the conversion, dots per inch
    bool swipe_enabled = true;
    bool touch_in_active_zone = false;  // the current gesture began in the zone and is followed
};

}  // namespace ts
