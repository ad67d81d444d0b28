#pragma once
// The browser page the game runs in: the canvas "#canvas" filling the page at the device's pixel ratio,
// its WebGL 2 context (OpenGL ES 3.0 to the renderer) and the page's events as PlatformEvent: touches
// (every finger, cancel included), the mouse as finger 0 while its button is down, Escape and
// Backspace as the back key, the arrows, the browser's back as the back key, the page's visibility as
// the pause notices and its focus as the focus notices. Positions are drawable pixels from the
// canvas's bottom-left corner, y up.
//
// One per page; made on the main thread, which is the only thread.
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/core/PlatformEvent.h"

namespace ts {

class WebPage {
public:
    // Null when the page has no WebGL 2, with the browser's reason in *error.
    static std::unique_ptr<WebPage> Open(std::string* error);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Drawable pixels; follows the page's size (a Resized event says when it changed).
    glm::ivec2 DrawableSize() const { return size_; }
    // Dots per inch the game should assume: CSS's 96 a CSS pixel, times the device pixel ratio.
    float Dpi() const { return dpi_; }
    // The screen's safe area (the page's env(safe-area-inset-*)), in drawable pixels; read again at
    // every resize and at each Resize().
    const Input::Insets& SafeInsets() const { return safeInsets_; }

    // Events since the last call, in the order they came; the list is reused.
    std::vector<PlatformEvent>& TakeEvents();
    bool Hidden() const { return hidden_; }
    // Runs when a notice comes that must be handled before the page may stop (hidden, closing), from
    // inside the browser's event: the loop runs a frame for it at once, as the browser may run none
    // later.
    void OnUrgent(std::function<void()> run) { onUrgent_ = std::move(run); }

    // Called by the page's event handlers (WebPage.cpp); not for the game.
    void Push(const PlatformEvent& event);
    // The page is hidden or closing: the focus-lost and pause notices, and the urgent frame for them.
    void GoHidden();
    void Resize();

private:
    WebPage() = default;

    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::function<void()> onUrgent_;
    glm::ivec2 size_{0, 0};
    float dpi_ = 96;
    Input::Insets safeInsets_{};
    bool hidden_ = false;
    bool mouseDown_ = false;
    std::vector<PlatformEvent> events_;
    std::vector<PlatformEvent> handedOut_;

    friend struct WebPageHandlers;
};

}  // namespace ts
