/*
 * Turns the browser's events into a queue of PlatformEvent and keeps the canvas's drawing buffer
 * at the page's size in device pixels. Open sizes the canvas, creates the WebGL context and
 * registers the static handlers, each of which gets the WebPage as its data pointer. The handlers
 * translate and push; the game collects the result with TakeEvents. Hiding or closing the page
 * also runs the urgent callback at once, after its notices are queued.
 */
#include "platform/backend/web/window/WebPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

// clang-format off
// The browser's back button leaves the page; on the puzzle screen it is the back key instead. One
// extra history entry catches it, and is put back each time.
EM_JS(void, ts_page_catch_back, (), {
    history.pushState({turnshard: 1}, "");
    window.addEventListener("popstate", () => {
        history.pushState({turnshard: 1}, "");
        _ts_web_back();
    });
});
// The safe area's insets as CSS reports them (env(safe-area-inset-*), with viewport-fit=cover), in
// CSS pixels: left, bottom, right, top. A probe of the page's own (#safe-area) carries them as its
// padding.
EM_JS(void, ts_page_safe_insets, (float* out), {
    let probe = document.getElementById("safe-area");
    if (!probe) {
        // Script cannot read env() values directly, but the computed padding of an element gives
        // them as plain pixel lengths. The probe has no size and is hidden, so it affects neither
        // layout nor input.
        probe = document.createElement("div");
        probe.id = "safe-area";
        probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)";
        document.body.appendChild(probe);
    }
    const style = getComputedStyle(probe);
    const read = (name) => { const value = parseFloat(style[name]); return isFinite(value) && value > 0 ? Math.min(value, 10000) : 0; };
    HEAPF32[(out >> 2) + 0] = read("paddingLeft");
    HEAPF32[(out >> 2) + 1] = read("paddingBottom");
    HEAPF32[(out >> 2) + 2] = read("paddingRight");
    HEAPF32[(out >> 2) + 3] = read("paddingTop");
});
// clang-format on

namespace ts {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr float kCssDpi = 96;

WebPage* page = nullptr;  // the one page, for the browser's back (a plain function of the page's)

}  // namespace

// Sends a key-down with no key-up, the same as KeyChange does for Escape: only the arrows report
// their release.
extern "C" EMSCRIPTEN_KEEPALIVE void ts_web_back() {
    if (page) page->Push({.kind = PlatformEvent::Kind::KeyDown, .key = Key::Escape});
}

// The browser's callbacks, as static functions that fit Emscripten's C function pointers.
// Returning EM_TRUE stops the browser's default action for the event; EM_FALSE leaves it to the
// browser.
struct WebPageHandlers {
    // Scales CSS pixels to drawable ones and turns y upwards. With a canvas 400 CSS pixels wide
    // and a size_ of 800 x 1200, the scale is 2 and the point (100, 50) becomes (200, 1200 - 100)
    // = (200, 1100). The width's scale serves both axes, and a canvas without width uses 1 to
    // avoid dividing by zero.
    static glm::vec2 ToPixels(WebPage& page, long x, long y) {
        double width = 0, height = 0;
        emscripten_get_element_css_size(kCanvas, &width, &height);
        const float scale = width > 0 ? static_cast<float>(page.size_.x / width) : 1.0f;
        return {static_cast<float>(x) * scale,
                static_cast<float>(page.size_.y) - static_cast<float>(y) * scale};
    }

    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* event, void* data) {
        auto& page = *static_cast<WebPage*>(data);
        const PlatformEvent::Kind kind =
            type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PlatformEvent::Kind::FingerDown
            : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PlatformEvent::Kind::FingerMove
            : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PlatformEvent::Kind::FingerUp
                                                 : PlatformEvent::Kind::FingerCancel;
        // The event lists fingers that did not change as well, so only those marked isChanged are
        // pushed; otherwise lifting one finger would lift them all. Emscripten's array holds 32
        // touches.
        for (int i = 0; i < event->numTouches && i < 32; ++i) {
            const EmscriptenTouchPoint& touch = event->touches[i];
            if (!touch.isChanged) continue;
            const glm::vec2 at = ToPixels(page, touch.targetX, touch.targetY);
            // Touch ids start at 0 as the mouse's does: touches count from 1, so both can be down at once.
            page.Push({.kind = kind,
                       .finger = static_cast<std::int64_t>(touch.identifier) + 1,
                       .x = at.x,
                       .y = at.y});
        }
        return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* event, void* data) {
        auto& page = *static_cast<WebPage*>(data);
        // Only the left button counts. Moves are let through because their button field does not
        // say which button is held; mouseDown_ decides for them below.
        if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        const glm::vec2 at = ToPixels(page, event->targetX, event->targetY);
        PlatformEvent out{.finger = 0, .x = at.x, .y = at.y};
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            page.mouseDown_ = true;
            out.kind = PlatformEvent::Kind::FingerDown;
        } else if (!page.mouseDown_) {
            // Hovering, or a release whose press did not start on the canvas, gives the game
            // nothing.
            return EM_FALSE;
        } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            out.kind = PlatformEvent::Kind::FingerMove;
        } else {
            // Leaving the canvas ends the drag as a cancel, because a release outside would not
            // reach the canvas's handler and the finger would stay down.
            page.mouseDown_ = false;
            out.kind = type == EMSCRIPTEN_EVENT_MOUSELEAVE ? PlatformEvent::Kind::FingerCancel
                                                           : PlatformEvent::Kind::FingerUp;
        }
        page.Push(out);
        return EM_TRUE;
    }

    // The browser's deltaY is positive when scrolling down, hence the minus sign: 100 pixels or 3
    // lines both give a delta of -1. In page mode the value counts as notches unchanged.
    static EM_BOOL Wheel(int, const EmscriptenWheelEvent* event, void* data) {
        auto& page = *static_cast<WebPage*>(data);
        const glm::vec2 at = ToPixels(page, event->mouse.targetX, event->mouse.targetY);
        // A notch is about 100 CSS pixels, or 3 lines; positive turns away from the player.
        const double notches = event->deltaMode == DOM_DELTA_PIXEL  ? event->deltaY / 100.0
                               : event->deltaMode == DOM_DELTA_LINE ? event->deltaY / 3.0
                                                                    : event->deltaY;
        page.Push({.kind = PlatformEvent::Kind::Wheel,
                   .x = at.x,
                   .y = at.y,
                   .delta = static_cast<float>(-notches)});
        return EM_TRUE;
    }

    static EM_BOOL KeyChange(int type, const EmscriptenKeyboardEvent* event, void* data) {
        auto& page = *static_cast<WebPage*>(data);
        const char* name = event->key;
        Key key = Key::Other;
        if (!std::strcmp(name, "Escape") || !std::strcmp(name, "Backspace"))
            key = Key::Escape;
        else if (!std::strcmp(name, "F3"))
            key = Key::F3;
        else if (!std::strcmp(name, "ArrowLeft"))
            key = Key::Left;
        else if (!std::strcmp(name, "ArrowRight"))
            key = Key::Right;
        else if (!std::strcmp(name, "ArrowUp"))
            key = Key::Up;
        else if (!std::strcmp(name, "ArrowDown"))
            key = Key::Down;
        else if (!std::strcmp(name, "PageUp"))
            key = Key::PageUp;
        else if (!std::strcmp(name, "PageDown"))
            key = Key::PageDown;
        else if (!std::strcmp(name, "Home"))
            key = Key::Home;
        else if (!std::strcmp(name, "End"))
            key = Key::End;
        else if (!std::strcmp(name, "Enter"))
            key = Key::Enter;
        else if (!std::strcmp(name, " "))
            key = Key::Space;
        else if (!std::strcmp(name, "Tab"))
            key = event->shiftKey ? Key::BackTab : Key::Tab;  // the game's focus, not the page's
        // Keys the game has no use for stay with the browser, so its own shortcuts such as reload
        // keep working.
        if (key == Key::Other) return EM_FALSE;
        const bool arrow = key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
        // Arrows pass on everything, repeats and releases included, so that they can be held. The
        // other keys give one key-down per press; their repeats and releases are still claimed, so
        // the browser does not act on them either.
        if (type == EMSCRIPTEN_EVENT_KEYUP && !arrow) return EM_TRUE;
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && event->repeat && !arrow) return EM_TRUE;
        page.Push({.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? PlatformEvent::Kind::KeyDown
                                                            : PlatformEvent::Kind::KeyUp,
                   .key = key});
        return EM_TRUE;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
        auto& page = *static_cast<WebPage*>(data);
        // Drops a notice that changes nothing, for instance when Unload has already run GoHidden
        // before the page is reported hidden.
        if (static_cast<bool>(event->hidden) == page.hidden_) return EM_FALSE;
        if (event->hidden) {
            page.GoHidden();
        } else {
            page.hidden_ = false;
            // The reverse of GoHidden's order: there focus goes first and then the pause, here the
            // game resumes before it gets focus back.
            page.Push({.kind = PlatformEvent::Kind::Resumed});
            page.Push({.kind = PlatformEvent::Kind::FocusGained});
        }
        return EM_FALSE;
    }

    static EM_BOOL Focus(int type, const EmscriptenFocusEvent*, void* data) {
        auto& page = *static_cast<WebPage*>(data);
        // This is the window's focus, separate from visibility. Switching tabs can bring a
        // FocusLost from here and another from GoHidden, so whoever reads the queue must accept
        // repeats.
        page.Push({.kind = type == EMSCRIPTEN_EVENT_FOCUS ? PlatformEvent::Kind::FocusGained
                                                          : PlatformEvent::Kind::FocusLost});
        return EM_FALSE;
    }

    // Closing the tab or leaving the page: the pause notice, handled before the page goes.
    static const char* Unload(int, const void*, void* data) {
        auto& page = *static_cast<WebPage*>(data);
        // A page already hidden has had its pause notice and urgent frame, so it does not get them
        // twice.
        if (!page.hidden_) page.GoHidden();
        return nullptr;  // no "leave this page?" question
    }

    static EM_BOOL Resized(int, const EmscriptenUiEvent*, void* data) {
        static_cast<WebPage*>(data)->Resize();
        return EM_FALSE;
    }
};

std::unique_ptr<WebPage> WebPage::Open(std::string* error) {
    std::unique_ptr<WebPage> opened(new WebPage());
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Without an alpha channel the canvas is opaque, and whatever alpha the renderer writes cannot
    // let the page show through.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    // Comes before the context so that the drawing buffer starts at its proper size. As the first
    // sizing, it queues no Resized event.
    opened->Resize();
    opened->context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    // Emscripten reports failure as zero or a negative code. The destructor makes the same test,
    // so it destroys no context that was never made.
    if (opened->context_ <= 0) {
        if (error) *error = "this browser gives the page no WebGL 2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(opened->context_);

    // The handlers keep this raw pointer. It stays valid when the unique_ptr is moved to the
    // caller, since the object itself does not move.
    WebPage* self = opened.get();
    emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, &WebPageHandlers::Touch);
    emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, &WebPageHandlers::Touch);
    emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, &WebPageHandlers::Touch);
    emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, &WebPageHandlers::Touch);
    emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, &WebPageHandlers::Mouse);
    emscripten_set_mousemove_callback(kCanvas, self, EM_TRUE, &WebPageHandlers::Mouse);
    emscripten_set_mouseup_callback(kCanvas, self, EM_TRUE, &WebPageHandlers::Mouse);
    emscripten_set_mouseleave_callback(kCanvas, self, EM_TRUE, &WebPageHandlers::Mouse);
    emscripten_set_wheel_callback(kCanvas, self, EM_TRUE, &WebPageHandlers::Wheel);
    // Keys are listened for on the window, as a canvas gets key events only while it has the
    // page's focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE,
                                    &WebPageHandlers::KeyChange);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &WebPageHandlers::KeyChange);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, &WebPageHandlers::Visibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &WebPageHandlers::Focus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &WebPageHandlers::Focus);
    emscripten_set_beforeunload_callback(self, &WebPageHandlers::Unload);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &WebPageHandlers::Resized);
    page = self;
    ts_page_catch_back();
    EmscriptenVisibilityChangeEvent visibility;
    // A page opened in a background tab starts hidden without a pause notice. Recording it here
    // matters: otherwise Visibility would see no change when the tab is first shown and would drop
    // the Resumed.
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        self->hidden_ = visibility.hidden;
    return opened;
}

WebPage::~WebPage() {
    // Clears the pointer so that a later press of the browser's back finds no page in ts_web_back.
    page = nullptr;
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebPage::Resize() {
    double width = 0, height = 0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Rounds to whole device pixels: 411 CSS pixels at a ratio of 2.625 are 1078.875, so 1079. The
    // lower bound of 1 keeps a collapsed canvas from giving a zero size, which would also look
    // like the unset size_ tested below.
    const glm::ivec2 size{std::max(1, static_cast<int>(std::lround(width * ratio))),
                          std::max(1, static_cast<int>(std::lround(height * ratio)))};
    dpi_ = kCssDpi * static_cast<float>(ratio);
    float insets[4] = {0, 0, 0, 0};
    ts_page_safe_insets(insets);
    const auto pixels = [&](float css) { return static_cast<float>(css * ratio); };
    safeInsets_ = {.left = pixels(insets[0]),
                   .bottom = pixels(insets[1]),
                   .right = pixels(insets[2]),
                   .top = pixels(insets[3])};
    // The density and insets are stored before this return, since they can change while the pixel
    // size stays the same. Beyond it, setting the canvas size would clear the drawing buffer, so
    // that is done only for a real change.
    if (size == size_) return;
    const bool first = size_.x == 0;
    size_ = size;
    // Sets the canvas's drawing buffer, not its size on the page, which the style decides.
    emscripten_set_canvas_element_size(kCanvas, size.x, size.y);
    if (!first)
        Push({.kind = PlatformEvent::Kind::Resized,
              .x = static_cast<float>(size.x),
              .y = static_cast<float>(size.y)});
}

void WebPage::Push(const PlatformEvent& event) {
    events_.push_back(event);
}

void WebPage::GoHidden() {
    // The flag is set and both notices are queued before the callback, because the frame it runs
    // must already find them. The callback is optional.
    hidden_ = true;
    Push({.kind = PlatformEvent::Kind::FocusLost});
    Push({.kind = PlatformEvent::Kind::Paused});
    if (onUrgent_) onUrgent_();
}

std::vector<PlatformEvent>& WebPage::TakeEvents() {
    // The two lists trade places, so events pushed while the game walks the returned one go to the
    // other and do not disturb it. The next call clears the returned list, so it must not be kept
    // past that.
    handedOut_.clear();
    handedOut_.swap(events_);
    return handedOut_;
}

}  // namespace ts
