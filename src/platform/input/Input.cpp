#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Scene.h"

namespace ts {

Input& InputOf(Scene& scene) {
    if (auto* input = dynamic_cast<Input*>(scene.GetFrameInput())) return *input;
    auto made = std::make_unique<Input>();
    Input& input = *made;
    scene.AttachInput(std::move(made));
    return input;
}

void Input::Queue(const PlatformEvent& event) {
    using K = PlatformEvent::Kind;
    switch (event.kind) {
        case K::FingerDown:
        case K::FingerMove:
        case K::FingerUp:
        case K::FingerCancel:
        case K::KeyDown:
        case K::KeyUp:
        case K::Wheel:
            queue_.push_back(event);
            break;
        default:
            break;
    }
}

namespace {

bool Lifting(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

// The arrow's bit in the held set; 0 for other keys.
std::uint8_t ArrowBit(Key key) {
    switch (key) {
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down:
            return static_cast<std::uint8_t>(1u << static_cast<unsigned>(key));
        default:
            return 0;
    }
}

bool Held(std::uint8_t held, Key key) {
    return (held & ArrowBit(key)) != 0;
}

}  // namespace

Touch* Input::FindTouch(std::int64_t finger) {
    for (auto& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

void Input::BeginFrame(float deltaSeconds) {
    std::erase_if(touches_, Lifting);
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    keys_.clear();
    wheel_ = 0;
    while (!queue_.empty()) {
        if (!Apply(queue_.front())) break;
        queue_.pop_front();
    }
    DragByKeys(deltaSeconds);
    if (pressHandler_ && std::any_of(touches_.begin(), touches_.end(),
                                     [](const Touch& t) { return t.phase == TouchPhase::Began; }))
        pressHandler_();
    if (keyHandler_ && !keys_.empty()) keyHandler_();
}

void Input::SetPressHandler(const void* owner, std::function<void()> handler) {
    pressOwner_ = owner;
    pressHandler_ = std::move(handler);
}

void Input::ClearPressHandler(const void* owner) {
    if (pressOwner_ != owner) return;
    pressOwner_ = nullptr;
    pressHandler_ = nullptr;
}

void Input::SetKeyHandler(const void* owner, std::function<void()> handler) {
    keyOwner_ = owner;
    keyHandler_ = std::move(handler);
}

void Input::ClearKeyHandler(const void* owner) {
    if (keyOwner_ != owner) return;
    keyOwner_ = nullptr;
    keyHandler_ = nullptr;
}

void Input::DragByKeys(float deltaSeconds) {
    PlatformEvent e;
    e.finger = kKeyFinger;
    const Touch* touch = FindTouch(kKeyFinger);  // only the keys put this finger down
    if (arrowsHeld_ == 0 || !arrowsDrag_) {
        if (!touch || Lifting(*touch)) return;
        e.kind = PlatformEvent::Kind::FingerUp;
        e.x = touch->position.x;
        e.y = touch->position.y;
        Apply(e);  // waits for the next frame while this one's press or move is seen
        return;
    }
    if (!touch) {
        e.kind = PlatformEvent::Kind::FingerDown;
        e.x = 0.5f * static_cast<float>(width_);
        e.y = 0.35f * static_cast<float>(height_);
        Apply(e);
        return;
    }
    if (touch->phase != TouchPhase::Stationary) return;  // a press of this frame travels from the next
    Vec2 direction{0, 0};
    if (Held(arrowsHeld_, Key::Left)) direction.x -= 1;
    if (Held(arrowsHeld_, Key::Right)) direction.x += 1;
    if (Held(arrowsHeld_, Key::Up)) direction.y += 1;  // y is up
    if (Held(arrowsHeld_, Key::Down)) direction.y -= 1;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length == 0 || deltaSeconds <= 0) return;  // opposite arrows: held still
    const float travel = kKeyDragSpeed * deltaSeconds / length;
    e.kind = PlatformEvent::Kind::FingerMove;
    e.x = touch->position.x + direction.x * travel;
    e.y = touch->position.y + direction.y * travel;
    Apply(e);
}

bool Input::Apply(const PlatformEvent& e) {
    using K = PlatformEvent::Kind;
    const Vec2 at{e.x, e.y};
    switch (e.kind) {
        case K::FingerDown: {
            if (Touch* t = FindTouch(e.finger)) {
                // Lifted in this frame and down again (a quick re-tap: the mouse is always finger 0 and
                // the desktop hands a freed id to the next finger): the lift is seen first, the new
                // press from the next frame on.
                if (t->phase != TouchPhase::Stationary && t->phase != TouchPhase::Moved) return false;
                // A second down without an up: treat as a move of the same finger.
                t->deltaPosition += at - t->position;
                t->position = at;
                t->phase = TouchPhase::Moved;
                return true;
            }
            // A new finger waits while another is lifting in this frame, so that the press is the
            // first touch of its frame for whoever follows only one.
            if (std::any_of(touches_.begin(), touches_.end(), Lifting)) return false;
            if (!multiTouch_ && !touches_.empty()) return true;  // ignored
            // Beyond a hand's fingers, ignored: every event looks through the fingers followed.
            if (touches_.size() >= static_cast<std::size_t>(kMaxTouches)) return true;
            touches_.push_back({e.finger, at, {0, 0}, TouchPhase::Began});
            return true;
        }
        case K::FingerMove: {
            Touch* t = FindTouch(e.finger);
            if (!t) return true;  // a finger we do not follow
            if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended ||
                t->phase == TouchPhase::Canceled)
                return false;
            t->deltaPosition += at - t->position;
            t->position = at;
            t->phase = TouchPhase::Moved;
            return true;
        }
        case K::FingerUp:
        case K::FingerCancel: {
            Touch* t = FindTouch(e.finger);
            if (!t) return true;
            // Let this frame's Began or Moved be seen; the lift comes in the next frame.
            if (t->phase != TouchPhase::Stationary) return false;
            t->deltaPosition += at - t->position;
            t->position = at;
            t->phase = e.kind == K::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
        }
        case K::KeyDown:
            keys_.push_back(e.key);
            arrowsHeld_ |= ArrowBit(e.key);
            return true;
        case K::KeyUp:
            arrowsHeld_ &= static_cast<std::uint8_t>(~ArrowBit(e.key));
            return true;
        case K::Wheel:
            wheel_ += e.delta;
            wheelPosition_ = at;
            return true;
        default:
            return true;
    }
}

bool Input::GetKeyDown(Key key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void Input::ConsumeKeyDown(Key key) {
    std::erase(keys_, key);
}

}  // namespace ts
