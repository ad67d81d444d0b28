#pragma once
// The page's side of screen readers: an invisible twin button on the page for each button the game
// shows, a live region that says when the screen changes, and the page's language.
//
// Each twin is an ordinary <button> with the button's name as its accessible name, placed over the
// canvas where the game draws its button, transparent and letting touches through to the canvas
// (pointer-events: none), so that sighted play is untouched. A screen reader's press on a twin (its
// click) and its focus moving to a twin come back as requests by index into the last list given; the
// game's own keyboard focus moves the page's focus to its twin, so a screen reader follows Tab.
// The live region (role "status", aria-live "polite") is said again only when its text changes.
//
// One per page. The DOM is touched only when something changed since the last Sync.
#include <string>
#include <vector>

#include "platform/core/UiRect.h"

namespace ts {

class WebAccess {
public:
    struct Twin {
        std::string name;
        UiRect pixels;  // drawable pixels, bottom-left origin
        bool operator==(const Twin&) const = default;
    };
    struct Request {
        enum class Kind { Press, Focus } kind = Kind::Press;
        int index = 0;  // into the last list given to Sync
    };

    WebAccess();
    ~WebAccess();

    // Brings the page in line: the twins (in reading order), the focused twin's index (-1: none), the
    // screen's announcement and the page's lang. `drawableWidth` and `drawableHeight` are the canvas's
    // size in pixels.
    void Sync(const std::vector<Twin>& twins, int focused, const std::string& screen, const std::string& lang,
              int drawableWidth, int drawableHeight);
    // The page's requests since the last call, in order; the list is reused.
    std::vector<Request>& TakeRequests();
    // Called by the twins' event handlers (WebAccess.cpp); not for the game.
    void Push(const Request& request) { requests_.push_back(request); }

private:
    std::vector<Twin> twins_;
    int focused_ = -2;
    int width_ = 0;
    int height_ = 0;
    std::string screen_;
    std::string lang_;
    std::vector<Request> requests_;
    std::vector<Request> handedOut_;
};

}  // namespace ts
