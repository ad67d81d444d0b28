/*
 * Mirrors the game's buttons as invisible page elements and carries a screen reader's actions back
 * to the game. Sync compares the new state with the last one it sent and calls into JavaScript
 * only for the parts that differ. Presses and focus moves come back through ts_access_request,
 * which finds the object through the file's one pointer and queues a request until TakeRequests.
 * An index means the same button on both sides only until the next Sync.
 */
#include "platform/backend/web/window/WebAccess.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>

// clang-format off
// The layer of twins over the canvas and the live region, made on first use.
EM_JS(void, ts_access_layer, (), {
    if (document.getElementById("ts-access")) return;
    const layer = document.createElement("div");
    layer.id = "ts-access";
    layer.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;overflow:visible;pointer-events:none;z-index:1";
    document.body.appendChild(layer);
    const live = document.createElement("div");
    live.id = "ts-live";
    live.setAttribute("role", "status");
    live.setAttribute("aria-live", "polite");
    live.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap";
    document.body.appendChild(live);
    Module.tsAccessTwins = [];
});
// Twin `index`: its name and place, CSS pixels from the canvas's top-left corner as fractions of the
// canvas (x, y, w, h from 0 to 1), so that a resize between syncs keeps them over their buttons.
EM_JS(void, ts_access_twin, (int index, const char* name, float x, float y, float w, float h), {
    const layer = document.getElementById("ts-access");
    const twins = Module.tsAccessTwins;
    let twin = twins[index];
    if (!twin) {
        twin = document.createElement("button");
        twin.type = "button";
        twin.className = "ts-twin";
        twin.tabIndex = -1;
        twin.style.cssText = "position:fixed;margin:0;padding:0;border:0;opacity:0;pointer-events:none;background:none";
        // The handlers read tsIndex when the event fires. The first argument is the request kind
        // that ts_access_request decodes: 0 for a press, anything else for focus.
        twin.addEventListener("click", (e) => { e.preventDefault(); _ts_access_request(0, twin.tsIndex); });
        twin.addEventListener("focus", () => { if (!twin.tsQuiet) _ts_access_request(1, twin.tsIndex); });
        twins[index] = twin;
        layer.appendChild(twin);
    }
    twin.tsIndex = index;
    const label = UTF8ToString(name);
    if (twin.getAttribute("aria-label") !== label) { twin.setAttribute("aria-label", label); twin.textContent = label; }
    const canvas = document.getElementById("canvas");
    const box = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0, width: innerWidth, height: innerHeight};
    twin.style.left = (box.left + x * box.width) + "px";
    twin.style.top = (box.top + y * box.height) + "px";
    twin.style.width = (w * box.width) + "px";
    twin.style.height = (h * box.height) + "px";
    twin.hidden = false;
});
// Twins leave from the end only, so the indices of those that stay are unchanged.
EM_JS(void, ts_access_trim, (int count), {
    const twins = Module.tsAccessTwins;
    while (twins.length > count) twins.pop().remove();
});
// Focus events fire inside focus(), so tsQuiet is up just for that call: the game's own focus move
// is not sent back to it as a request.
EM_JS(void, ts_access_focus, (int index), {
    const twin = Module.tsAccessTwins[index];
    if (!twin || document.activeElement === twin) return;
    twin.tsQuiet = true;
    twin.focus({preventScroll: true});
    twin.tsQuiet = false;
});
EM_JS(void, ts_access_say, (const char* text, const char* lang), {
    const live = document.getElementById("ts-live");
    const said = UTF8ToString(text);
    if (live && live.textContent !== said) live.textContent = said;
    const tag = UTF8ToString(lang);
    if (tag && document.documentElement.lang !== tag) document.documentElement.lang = tag;
});
// clang-format on

namespace ts {
namespace {

WebAccess* access = nullptr;  // the page's one, for the twins' events

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void ts_access_request(int kind, int index) {
    if (!access) return;
    WebAccess::Request request;
    request.kind = kind == 0 ? WebAccess::Request::Kind::Press : WebAccess::Request::Kind::Focus;
    request.index = index;
    access->Push(request);
}

// The layer and the twins array must exist before the first Sync, since ts_access_twin uses both
// unchecked.
WebAccess::WebAccess() {
    access = this;
    ts_access_layer();
}

WebAccess::~WebAccess() {
    if (access == this) access = nullptr;
}

void WebAccess::Sync(const std::vector<Twin>& twins, int focused, const std::string& screen,
                     const std::string& lang, int drawableWidth, int drawableHeight) {
    if (twins != twins_ || drawableWidth != width_ || drawableHeight != height_) {
        const float w = static_cast<float>(std::max(1, drawableWidth));
        const float h = static_cast<float>(std::max(1, drawableHeight));
        for (std::size_t i = 0; i < twins.size(); ++i) {
            const UiRect& r = twins[i].pixels;
            // The game measures y upwards and the page downwards, so the top edge is what remains
            // above the button: in a height of 600, a button at y 100 and 50 high gives (600 - 100
            // - 50) / 600 = 0.75.
            ts_access_twin(static_cast<int>(i), twins[i].name.c_str(), r.x / w, (h - r.y - r.height) / h,
                           r.width / w, r.height / h);
        }
        ts_access_trim(static_cast<int>(twins.size()));
        twins_ = twins;
        width_ = drawableWidth;
        height_ = drawableHeight;
        // An index may now stand for another button. -2 is neither an index nor the -1 for none,
        // so the next test always sends the focus again.
        focused_ = -2;
    }
    if (focused != focused_) {
        if (focused >= 0) ts_access_focus(focused);
        focused_ = focused;
    }
    if (screen != screen_ || lang != lang_) {
        ts_access_say(screen.c_str(), lang.c_str());
        screen_ = screen;
        lang_ = lang;
    }
}

// Swapping keeps both buffers' memory and leaves requests_ empty for new events. The returned list
// holds until the next call, which clears it.
std::vector<WebAccess::Request>& WebAccess::TakeRequests() {
    handedOut_.clear();
    std::swap(handedOut_, requests_);
    return handedOut_;
}

}  // namespace ts
