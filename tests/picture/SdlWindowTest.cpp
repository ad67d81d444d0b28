// The SDL layer: SDL events become the game's PlatformEvent (pixels from the bottom-left, the mouse
// as finger 0, each gesture once), and the offscreen window delivers them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/desktop/window/SdlEventTranslator.h"
#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/backend/desktop/window/WindowFit.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "support/Events.h"

namespace ts {
namespace {

using Kind = PlatformEvent::Kind;
using test::FingerEvent;
using test::KeyEvent;
using test::NoticeEvent;
using test::WheelEvent;

// A window of 100 x 200 units on a screen of twice the density.
constexpr glm::ivec2 kWindow{100, 200};
// Twice kWindow on both axes, so a mouse position left in window units, or not flipped, cannot
// match the expected pixels: (10, 20) has to come out as (10 * 2, 400 - 20 * 2) = (20, 360).
constexpr glm::ivec2 kDrawable{200, 400};

// SDL gives touch positions as fractions of the window from its top-left corner, so only the
// drawable size matters for them: (0.25, 0.25) becomes (50, 400 - 100) = (50, 300). The default
// device id keeps steps on one touch device unless a step names another.
SDL_Event Finger(std::uint32_t type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Unlike touches, mouse positions are in window units from the top-left. `which` is the mouse's
// id; SDL_TOUCH_MOUSEID there marks a mouse event that SDL made up from a touch.
SDL_Event Button(std::uint32_t type, int x, int y, std::uint8_t button = SDL_BUTTON_LEFT,
                 std::uint32_t which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y, std::uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A nonzero `repeat` marks the key-downs the system sends while a key stays held.
SDL_Event KeyDown(SDL_Keycode key, std::uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// The modifier state travels inside the key event itself, so shift+tab needs no separate shift
// press before it.
SDL_Event KeyDownWith(SDL_Keycode key, std::uint16_t mod) {
    SDL_Event e = KeyDown(key);
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event KeyUp(SDL_Keycode key, std::uint8_t repeat = 0) {
    SDL_Event e = KeyDown(key, repeat);
    e.type = SDL_KEYUP;
    return e;
}

SDL_Event Wheel(float notches, std::uint32_t direction, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    // The cast drops the fraction, 1.5 becoming 1, so the test that expects a delta of 1.5 passes
    // only if the translator reads preciseY.
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.direction = direction;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}

// Only the kind of window event is filled in. A size change therefore carries no size of its own
// here, and the expected one has to come from the drawable size given to Translate.
SDL_Event Window(std::uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Plain(std::uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// One row of a table: an SDL event and what must come out of it. The name is printed with a failed
// check, as the rows share the same check lines.
struct Step {
    const char* name;
    SDL_Event in;
    std::optional<PlatformEvent> out;  // empty: dropped
};

// Runs all steps through one translator, so finger ids, the held button and the paused state carry
// over from row to row. The order of a table is part of its test: moving or removing a row can
// change what later rows should give.
void Translates(const std::vector<Step>& steps) {
    SdlEventTranslator translator;
    for (const Step& step : steps) {
        const std::optional<PlatformEvent> got = translator.Translate(step.in, kWindow, kDrawable);
        // Fatal, because the checks below read step.out, which must hold a value, and because
        // later rows build on the state this one leaves. It ends this helper only, not the test
        // that called it.
        ASSERT_EQ(got.has_value(), step.out.has_value()) << step.name;
        if (!got) continue;
        EXPECT_EQ(got->kind, step.out->kind) << step.name;
        EXPECT_EQ(got->finger, step.out->finger) << step.name;
        EXPECT_FLOAT_EQ(got->x, step.out->x) << step.name;
        EXPECT_FLOAT_EQ(got->y, step.out->y) << step.name;
        EXPECT_EQ(got->key, step.out->key) << step.name;
        EXPECT_FLOAT_EQ(got->delta, step.out->delta) << step.name;
    }
}

// Ids count from 1, as 0 belongs to the mouse, and a new touch takes the lowest free one. Fingers
// 40 and 41 get 1 and 2; once 40 lifts, finger 99 takes 1. Finger 41 on device 8 gets 3 while 41
// on device 7 keeps 2, so a finger is known by device and finger id together.
TEST(SdlEventTranslator, TouchesBecomeFingersInPixelsFromTheBottomLeft) {
    Translates({
        {"down", Finger(SDL_FINGERDOWN, 40, 0.25f, 0.25f), FingerEvent(Kind::FingerDown, {50, 300}, 1)},
        {"second finger", Finger(SDL_FINGERDOWN, 41, 1.0f, 1.0f), FingerEvent(Kind::FingerDown, {200, 0}, 2)},
        {"move", Finger(SDL_FINGERMOTION, 40, 0.5f, 0.0f), FingerEvent(Kind::FingerMove, {100, 400}, 1)},
        {"first lifts", Finger(SDL_FINGERUP, 40, 0.5f, 0.5f), FingerEvent(Kind::FingerUp, {100, 200}, 1)},
        {"move after lifting", Finger(SDL_FINGERMOTION, 40, 0.5f, 0.5f), std::nullopt},
        {"new finger reuses the free id", Finger(SDL_FINGERDOWN, 99, 0, 0),
         FingerEvent(Kind::FingerDown, {0, 400}, 1)},
        {"same finger id on another device", Finger(SDL_FINGERDOWN, 41, 0, 0, 8),
         FingerEvent(Kind::FingerDown, {0, 400}, 3)},
        {"second finger still itself", Finger(SDL_FINGERUP, 41, 0, 0),
         FingerEvent(Kind::FingerUp, {0, 400}, 2)},
        {"touch made up from the mouse", Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID),
         std::nullopt},
        {"lift never seen going down", Finger(SDL_FINGERUP, 1234, 0, 0), std::nullopt},
    });
}

// Motion counts only between a left press and its release, and a second release yields nothing.
// Mouse events made up from a touch are dropped even as a press, since the touch itself already
// arrives as a finger and would otherwise count twice.
TEST(SdlEventTranslator, LeftMouseButtonIsFingerZero) {
    Translates({
        {"hover", Motion(10, 10), std::nullopt},
        {"press", Button(SDL_MOUSEBUTTONDOWN, 10, 20), FingerEvent(Kind::FingerDown, {20, 360})},
        {"drag", Motion(50, 200), FingerEvent(Kind::FingerMove, {100, 0})},
        {"right button", Button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), std::nullopt},
        {"release", Button(SDL_MOUSEBUTTONUP, 0, 0), FingerEvent(Kind::FingerUp, {0, 400})},
        {"hover again", Motion(10, 10), std::nullopt},
        {"release again", Button(SDL_MOUSEBUTTONUP, 0, 0), std::nullopt},
        {"mouse made up from a touch",
         Button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), std::nullopt},
        {"its motion", Motion(10, 10, SDL_TOUCH_MOUSEID), std::nullopt},
    });
}

TEST(SdlEventTranslator, AQuickReTapReachesTheGameAsAnEndAndThenABegin) {
    // The mouse is always finger 0, and a new touch takes the id its predecessor freed: a lift and
    // a press within one frame carry the same id.
    struct ReTap {
        const char* what;
        SDL_Event press, lift, again;
        // Both targets follow from the second press: the mouse at (90, 180) gives (180, 400 -
        // 360), the touch at (0.75, 0.75) gives (150, 400 - 300).
        Vec2 pressedAgainAt;  // pixels
    };
    const ReTap cases[] = {
        {"mouse",
         Button(SDL_MOUSEBUTTONDOWN, 10, 20),
         Button(SDL_MOUSEBUTTONUP, 10, 20),
         Button(SDL_MOUSEBUTTONDOWN, 90, 180),
         {180, 40}},
        {"touch",
         Finger(SDL_FINGERDOWN, 40, 0.1f, 0.1f),
         Finger(SDL_FINGERUP, 40, 0.1f, 0.1f),
         Finger(SDL_FINGERDOWN, 41, 0.75f, 0.75f),
         {150, 100}},
    };
    for (const ReTap& c : cases) {
        // Fresh for each case, so no finger id or touch left from the mouse case reaches the touch
        // case.
        SdlEventTranslator translator;
        Scene scene;
        const Input& input = InputOf(scene);
        // Queues everything it is given before running a single frame, so events passed together
        // fall into the same frame. An empty list still advances the scene by one frame.
        const auto frame = [&](std::initializer_list<SDL_Event> events) {
            for (const SDL_Event& e : events)
                if (auto event = translator.Translate(e, kWindow, kDrawable)) scene.QueueEvent(*event);
            scene.RunFrame(1.0f / 60);
        };
        frame({c.press});
        // Keeps the first press out of the frame with the lift, so that only the lift and the
        // second press meet in one frame.
        frame({});
        frame({c.lift, c.again});
        // Two events went in, but one touch is seen: the lift is reported first and the press with
        // the same id waits.
        ASSERT_EQ(input.TouchCount(), 1) << c.what;
        EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended) << c.what;
        const Vec2 lifted = input.GetTouch(0).position;
        // Nothing new is queued, so the Began seen next can only be the press held over from the
        // frame before.
        frame({});
        ASSERT_EQ(input.TouchCount(), 1) << c.what;
        EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began) << c.what;
        // Treated as one continuing finger, the mouse would show a move of (160, -320) from the
        // lift at (20, 360) to the press at (180, 40).
        EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(0, 0)) << c.what << ": no jump from " << lifted.x;
        EXPECT_EQ(input.GetTouch(0).position, c.pressedAgainAt) << c.what;
    }
}

// The pause rows depend on their order: minimising pauses, so the background notice after it is
// dropped, and the first restore resumes, so the second means nothing. Key releases come through
// for the arrows tested but not for a letter, tab or page down. A flipped wheel has its sign
// turned round, 1 becoming -1.
TEST(SdlEventTranslator, KeysWheelAndWindowNotices) {
    const PlatformEvent resized = NoticeEvent(Kind::Resized, {200, 400});
    Translates({
        {"escape", KeyDown(SDLK_ESCAPE), KeyEvent(Kind::KeyDown, Key::Escape)},
        {"back key", KeyDown(SDLK_AC_BACK), KeyEvent(Kind::KeyDown, Key::Escape)},
        {"backspace is the back key", KeyDown(SDLK_BACKSPACE), KeyEvent(Kind::KeyDown, Key::Escape)},
        {"held escape repeats", KeyDown(SDLK_ESCAPE, 1), std::nullopt},
        {"f3", KeyDown(SDLK_F3), KeyEvent(Kind::KeyDown, Key::F3)},
        {"other", KeyDown(SDLK_a), KeyEvent(Kind::KeyDown, Key::Other)},
        {"other released", KeyUp(SDLK_a), std::nullopt},
        {"left", KeyDown(SDLK_LEFT), KeyEvent(Kind::KeyDown, Key::Left)},
        {"held left repeats", KeyDown(SDLK_LEFT, 1), std::nullopt},
        {"right", KeyDown(SDLK_RIGHT), KeyEvent(Kind::KeyDown, Key::Right)},
        {"up", KeyDown(SDLK_UP), KeyEvent(Kind::KeyDown, Key::Up)},
        {"down", KeyDown(SDLK_DOWN), KeyEvent(Kind::KeyDown, Key::Down)},
        {"left released", KeyUp(SDLK_LEFT), KeyEvent(Kind::KeyUp, Key::Left)},
        {"down released", KeyUp(SDLK_DOWN), KeyEvent(Kind::KeyUp, Key::Down)},
        {"page up", KeyDown(SDLK_PAGEUP), KeyEvent(Kind::KeyDown, Key::PageUp)},
        {"page down", KeyDown(SDLK_PAGEDOWN), KeyEvent(Kind::KeyDown, Key::PageDown)},
        {"home", KeyDown(SDLK_HOME), KeyEvent(Kind::KeyDown, Key::Home)},
        {"end", KeyDown(SDLK_END), KeyEvent(Kind::KeyDown, Key::End)},
        {"enter", KeyDown(SDLK_RETURN), KeyEvent(Kind::KeyDown, Key::Enter)},
        {"keypad enter", KeyDown(SDLK_KP_ENTER), KeyEvent(Kind::KeyDown, Key::Enter)},
        {"space", KeyDown(SDLK_SPACE), KeyEvent(Kind::KeyDown, Key::Space)},
        {"tab", KeyDown(SDLK_TAB), KeyEvent(Kind::KeyDown, Key::Tab)},
        {"shift+tab", KeyDownWith(SDLK_TAB, KMOD_LSHIFT), KeyEvent(Kind::KeyDown, Key::BackTab)},
        {"right shift+tab", KeyDownWith(SDLK_TAB, KMOD_RSHIFT), KeyEvent(Kind::KeyDown, Key::BackTab)},
        {"ctrl+tab", KeyDownWith(SDLK_TAB, KMOD_LCTRL), KeyEvent(Kind::KeyDown, Key::Tab)},
        {"tab released", KeyUp(SDLK_TAB), std::nullopt},
        {"held page down repeats", KeyDown(SDLK_PAGEDOWN, 1), std::nullopt},
        {"page down released", KeyUp(SDLK_PAGEDOWN), std::nullopt},
        {"wheel away", Wheel(1.5f, SDL_MOUSEWHEEL_NORMAL, 25, 50), WheelEvent({50, 300}, 1.5f)},
        {"natural scrolling", Wheel(1.0f, SDL_MOUSEWHEEL_FLIPPED, 25, 50), WheelEvent({50, 300}, -1.0f)},
        {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), NoticeEvent(Kind::FocusLost)},
        {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), NoticeEvent(Kind::FocusGained)},
        {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), NoticeEvent(Kind::Paused)},
        {"sent to background too", Plain(SDL_APP_WILLENTERBACKGROUND), std::nullopt},
        {"restored", Window(SDL_WINDOWEVENT_RESTORED), NoticeEvent(Kind::Resumed)},
        {"restored from maximised", Window(SDL_WINDOWEVENT_RESTORED), std::nullopt},
        {"background", Plain(SDL_APP_WILLENTERBACKGROUND), NoticeEvent(Kind::Paused)},
        {"foreground", Plain(SDL_APP_DIDENTERFOREGROUND), NoticeEvent(Kind::Resumed)},
        {"resized", Window(SDL_WINDOWEVENT_SIZE_CHANGED), resized},
        {"moved", Window(SDL_WINDOWEVENT_MOVED), std::nullopt},
        {"quit", Plain(SDL_QUIT), NoticeEvent(Kind::Quit)},
    });
}

// The size is the largest 9:16 window within 90 % of each side, at most 540 x 960 and at least 9 x
// 16. The width follows from the already rounded height: 728 * 0.9 = 655.2 gives 655, and 655 * 9
// / 16 = 368.4 gives 368, where 655.2 would have given 369. A side of zero or less counts as an
// unknown display.
TEST(WindowFit, TheWindowIsAPhoneUprightThatLeavesTheDisplayATenthAllRound) {
    const struct {
        glm::ivec2 usable;
        glm::ivec2 window;
    } cases[] = {
        {{1920, 1080}, {540, 960}},  // room enough: the preferred size
        {{1920, 1040}, {527, 936}},  // less its task bar: 90 % of the height
        {{2560, 1400}, {540, 960}},  // never larger
        {{1366, 728}, {368, 655}},   // a laptop
        {{1366, 768}, {389, 691}},  {{800, 400}, {203, 360}},
        {{300, 1000}, {270, 480}},                        // a display narrower than 9:16: 90 % of the width
        {{0, 0}, {540, 960}},                             // nothing known: the preferred size
        {{-5, 900}, {540, 960}},    {{10, 10}, {9, 16}},  // however small, a window
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitWindowToDisplay(c.usable), c.window) << c.usable.x << "x" << c.usable.y;
}

TEST(SdlWindow, OffscreenWindowDeliversTranslatedEventsAndTimesOut) {
    std::string error;
    auto window = SdlWindow::Open({.width = 90, .height = 160, .offscreen = true}, &error);
    if (!window) GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << error;
    EXPECT_STREQ(window->VideoDriver(), "offscreen");
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(90, 160));
    PlatformEvent event;
    // Opening a window can queue events of its own; they are emptied out first so that the touch
    // below is the next one delivered.
    while (window->PollEvent(event)) {
    }

    SDL_Event touch = Finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f);
    ASSERT_EQ(SDL_PushEvent(&touch), 1);
    SDL_Event ignored = Motion(3, 3);  // no button held: means nothing to the game
    ASSERT_EQ(SDL_PushEvent(&ignored), 1);
    // The second is only an upper limit, as the touch is already queued. At (0.5, 0.25) of 90 x
    // 160 it lands on (45, 160 - 40) = (45, 120).
    ASSERT_TRUE(window->WaitEvent(event, 1000));
    EXPECT_EQ(event.kind, Kind::FingerDown);
    EXPECT_FLOAT_EQ(event.x, 45.0f);
    EXPECT_FLOAT_EQ(event.y, 120.0f);
    // The motion is still queued behind the touch; polling has to pass over it and report that
    // nothing is left, not hand back an untranslated event.
    EXPECT_FALSE(window->PollEvent(event));

    const Uint64 start = SDL_GetTicks64();
    EXPECT_FALSE(window->WaitEvent(event, 30));
    // A little less than the 30 ms asked for, which leaves room for coarse timers but still fails
    // if the wait returns at once.
    EXPECT_GE(SDL_GetTicks64() - start, 25u);

    SDL_Event quit = Plain(SDL_QUIT);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // Polled after a wait that timed out, which shows that the timeout leaves the window able to
    // deliver events.
    ASSERT_TRUE(window->PollEvent(event));
    EXPECT_EQ(event.kind, Kind::Quit);
}

}  // namespace
}  // namespace ts
