/*
 * Turns the first touch into relative moves for the controller, with touch_in_active_zone as the
 * gesture's state. A press in the zone sets it, moves go out through MoveTouch while it holds, and
 * a lift clears it and calls EndTouch. Start has to set DPI before the first move, because
 * MoveTouch divides by it.
 */
#include "puzzle/SwipeManager.h"

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "puzzle/PuzzleController.h"

namespace ts {

namespace {

constexpr float kMoveUnitsPerInch = 80;  // one move unit (one degree of turn) per 1/80 inch
constexpr float kLowestTrustedDpi = 10;  // a density at or below this is taken as unknown
constexpr float kFallbackDpi = 200;

}  // namespace

void SwipeManager::Describe(Fields& fields) {
    fields.Field("Controller", Controller);
}

void SwipeManager::Start() {
    Input& input = InputOf(GetScene());
    input.SetMultiTouchEnabled(false);
    const float reported = input.ScreenDpi();
    // A reported density of 0 becomes 200 here, which keeps the divisor in MoveTouch above zero.
    DPI = reported <= kLowestTrustedDpi ? kFallbackDpi : reported;
}

void SwipeManager::SetSwipeEnable(bool enable) {
    swipe_enabled = enable;
    // Otherwise a finger still down when swiping is enabled again would send one jump from the old
    // fingerLast.
    if (!enable) touch_in_active_zone = false;
}

void SwipeManager::OnDisable() {
    touch_in_active_zone = false;
}

bool SwipeManager::SwipeInActiveZone(Vec2 position) const {
    const Input& input = InputOf(GetScene());
    if (input.UiElementSelected()) return false;
    // Measured on the screen of this moment, so that the zone follows a resized window.
    const Vec2 zoneX = disableZoneX * static_cast<float>(input.ScreenWidth());
    const Vec2 zoneY = disableZoneY * static_cast<float>(input.ScreenHeight());
    // In both vectors x is the lower limit and y the upper: a screen 2000 pixels high accepts
    // heights from 0 to about 1400.
    return zoneX.x <= position.x && position.x <= zoneX.y && zoneY.x <= position.y && position.y <= zoneY.y;
}

void SwipeManager::Update() {
    if (!swipe_enabled) return;
    const Input& input = InputOf(GetScene());
    if (input.TouchCount() == 0) return;
    const Touch& touch = input.GetTouch(0);
    switch (touch.phase) {
        case TouchPhase::Began:
            // Every press decides afresh: no gesture outlives its finger's next press.
            touch_in_active_zone = SwipeInActiveZone(touch.position);
            if (touch_in_active_zone) {
                fingerLast = touch.position;
                // The zero move tells the controller of the press before the finger travels.
                MoveTouch(0, 0);
            }
            break;
        case TouchPhase::Moved:
            if (touch_in_active_zone) {
                MoveTouch(touch.position.x - fingerLast.x, touch.position.y - fingerLast.y);
                fingerLast = touch.position;
            }
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (touch_in_active_zone) {
                touch_in_active_zone = false;
                EndTouch();
            }
            break;
    }
}

void SwipeManager::MoveTouch(float changeX, float changeY) {
    // At 200 dpi one unit is 200 / 80 = 2.5 pixels, so 50 pixels give 20 units at Sensitivity 1.
    const Vec2 move = Vec2(changeX, changeY) / (DPI / kMoveUnitsPerInch) * Sensitivity;
    if (Controller) Controller->TouchMove(move);
}

void SwipeManager::EndTouch() {
    if (Controller) Controller->EndTouch();
}

}  // namespace ts
