/*
 * Follows one finger from press to release and steers it to the button and scroll view under it. A
 * press arrives through the handler registered with Input, or failing that in Update, and fixes
 * both targets; later Updates find that finger again by its id and move or end the gesture. While
 * tracking_ is set no other press is taken, and once dragging_ is set only the scroll view hears
 * the finger.
 */
#include "platform/ui/EventSystem.h"

#include <utility>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/ScrollRect.h"

namespace ts {

namespace {

// The nearest live component of kind T on `object` or above it.
template <class T>
T* FindAbove(SceneObject& object) {
    // A disabled component does not end the search: the walk goes on to the next ancestor.
    for (SceneObject* o = &object; o; o = o->Parent())
        if (T* found = o->GetComponent<T>(); found && found->IsActiveAndEnabled()) return found;
    return nullptr;
}

}  // namespace

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

Graphic* EventSystem::Raycast(Vec2 pixel) {
    Canvas::Collect(GetScene(), canvases_);
    // Walked from the back, so the canvas collected last is asked first and its hit hides those of
    // the others.
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it)
        if (Graphic* hit = (*it)->Raycast(pixel)) return hit;
    return nullptr;
}

SceneObject* EventSystem::CurrentSelected() const {
    if (!tracking_) return nullptr;
    // A button that stops being interactable during the press falls through to the scroll view
    // held with it.
    if (Button* b = button_.Get(); b && b->Interactable()) return &b->Object();
    if (ScrollRect* s = scroll_.Get()) return &s->Object();
    return nullptr;
}

float EventSystem::ThresholdPixels() const {
    const float dpi = InputOf(GetScene()).ScreenDpi();
    // With dragThreshold 10 and 320 dpi this gives 10 * 320 / 160 = 20 pixels.
    return dpi > 0 ? dragThreshold * dpi / 160 : dragThreshold;
}

bool EventSystem::Over(const Button& button, Vec2 pixel) {
    Graphic* hit = Raycast(pixel);
    for (SceneObject* o = hit ? &hit->Object() : nullptr; o; o = o->Parent())
        if (o == &button.Object()) return true;
    return false;
}

void EventSystem::Update() {
    Input& input = InputOf(GetScene());
    if (input.WheelDelta() != 0) {
        if (Graphic* hit = Raycast(input.WheelPosition()))
            if (ScrollRect* view = FindAbove<ScrollRect>(hit->Object())) view->OnScroll(input.WheelDelta());
    }

    const bool justPressed = std::exchange(pressTaken_, false);
    if (!tracking_) {
        TakePress();
        // This press was taken within Update, so the flag must not last into the next frame, where
        // a new Began would be mistaken for the one already handled.
        pressTaken_ = false;
    } else {
        const Touch* touch = nullptr;
        for (int i = 0; i < input.TouchCount(); ++i)
            if (input.GetTouch(i).fingerId == finger_) touch = &input.GetTouch(i);
        if (!touch) {
            Release(pressAt_, false);
        } else {
            switch (touch->phase) {
                case TouchPhase::Began:
                    if (!justPressed) Move(touch->position);  // down again without a lift between
                    break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    Move(touch->position);
                    break;
                case TouchPhase::Ended:
                    // The last stretch counts too: a finger that jumps past the threshold on its
                    // final report becomes a drag here, and Release then gives no click.
                    Move(touch->position);
                    Release(touch->position, true);
                    break;
                case TouchPhase::Canceled:
                    Release(touch->position, false);
                    break;
            }
        }
    }
    input.SetUiElementSelected(HasSelection());
}

void EventSystem::TakePress() {
    Input& input = InputOf(GetScene());
    if (tracking_ || input.TouchCount() == 0 || input.GetTouch(0).phase != TouchPhase::Began) return;
    finger_ = input.GetTouch(0).fingerId;
    Press(input.GetTouch(0).position);
    pressTaken_ = true;
    input.SetUiElementSelected(HasSelection());
}

void EventSystem::Press(Vec2 pixel) {
    if (focus_) focus_->PointerUsed();
    // Set even when nothing is hit, so the finger is followed to its end and no second press
    // starts meanwhile.
    tracking_ = true;
    pressAt_ = pixel;
    dragging_ = false;
    button_.Reset();
    scroll_.Reset();
    Graphic* hit = Raycast(pixel);
    if (!hit) return;
    if (ScrollRect* view = FindAbove<ScrollRect>(hit->Object())) {
        scroll_ = view;
        view->OnPress();
    }
    if (Button* button = FindAbove<Button>(hit->Object())) {
        button_ = button;
        button->PointerDown();
    }
}

void EventSystem::Move(Vec2 pixel) {
    if (!dragging_ && scroll_ && glm::length(pixel - pressAt_) > ThresholdPixels()) {
        dragging_ = true;
        if (Button* button = button_.Get()) button->CancelPress();
        button_.Reset();
        scroll_->OnBeginDrag(pixel);
    }
    if (dragging_) {
        if (ScrollRect* view = scroll_.Get()) view->OnDrag(pixel);
    } else if (Button* button = button_.Get()) {
        button->PointerOver(Over(*button, pixel));
    }
}

void EventSystem::Release(Vec2 pixel, bool lifted) {
    if (dragging_) {
        if (ScrollRect* view = scroll_.Get()) view->OnEndDrag();
    } else if (Button* button = button_.Get()) {
        // Asked before PointerUp and Click, so what they change in the scene cannot alter the
        // answer.
        const bool over = lifted && Over(*button, pixel);
        button->PointerUp();
        if (over) button->Click();
    }
    Reset();
}

void EventSystem::Reset() {
    tracking_ = false;
    pressTaken_ = false;
    dragging_ = false;
    button_.Reset();
    scroll_.Reset();
}

void EventSystem::OnEnable() {
    // Must exist before the key handler, which uses it unchecked; it is kept while the system is
    // switched off.
    if (!focus_) focus_ = std::make_unique<KeyboardFocus>(*this);
    Input& input = InputOf(GetScene());
    input.SetPressHandler(this, [this] { TakePress(); });
    input.SetKeyHandler(this, [this] { focus_->TakeKeys(); });
}

void EventSystem::OnDisable() {
    Input& input = InputOf(GetScene());
    input.ClearPressHandler(this);
    input.ClearKeyHandler(this);
    if (tracking_) Release(pressAt_, false);
    // Update is not there to report the cleared selection, so it is withdrawn here.
    input.SetUiElementSelected(false);
}

void EventSystem::Describe(Fields& fields) {
    fields.Field("dragThreshold", dragThreshold);
}

}  // namespace ts
