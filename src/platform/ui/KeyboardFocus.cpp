/*
 * Lets the keyboard walk the buttons of a scene and click the focused one. Each Tab gathers the
 * active buttons under the scene's canvases anew, keeps those that pass Focusable, sorts them into
 * reading order and steps on from the current one. Enter and Space click it only while its ring is
 * shown. FocusOn and Press go through the same test, and a process-wide list of live focus objects
 * lets the static functions find the one belonging to a scene.
 */
#include "platform/ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TextGraphic.h"

namespace ts {
namespace {

// Holds plain pointers it does not own: the constructor adds each object and the destructor must
// take it out, or the static lookups would follow a dangling pointer.
std::vector<KeyboardFocus*>& Live() {
    static std::vector<KeyboardFocus*> live;
    return live;
}

KeyboardFocus::Namer& CurrentNamer() {
    static KeyboardFocus::Namer namer;
    return namer;
}

bool Within(const SceneObject& object, const SceneObject& above) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (o == &above) return true;
    return false;
}

ScrollRect* ViewAbove(SceneObject& object) {
    // Starts at the parent, so a ScrollRect on the object itself does not count.
    for (SceneObject* o = object.Parent(); o; o = o->Parent())
        if (ScrollRect* view = o->GetComponent<ScrollRect>(); view && view->IsActiveAndEnabled()) return view;
    return nullptr;
}

RectTransform* ViewportOf(ScrollRect& view) {
    if (RectTransform* v = view.viewport.Get()) return v;
    return view.Object().GetComponent<RectTransform>();
}

void FindButtons(SceneObject& object, std::vector<Button*>& out) {
    if (!object.ActiveInHierarchy()) return;
    if (Button* b = object.GetComponent<Button>(); b && b->IsActiveAndEnabled()) out.push_back(b);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) FindButtons(object.Child(i), out);
}

// Reading order: rows from the top down, each from left to right.
bool ReadsBefore(const KeyboardFocus::Target& a, const KeyboardFocus::Target& b) {
    const Vec2 ca = a.screen.Center(), cb = b.screen.Center();
    // Centres no further apart in height than half the lower element count as one row: heights 40
    // and 60 give 20, so centres at y 300 and 285 are ordered by x.
    const float row = 0.5f * std::min(a.screen.height, b.screen.height);
    if (std::abs(ca.y - cb.y) > row) return ca.y > cb.y;
    return ca.x < cb.x;
}

// Draws the frame outside `r`. The corners belong to the top and bottom bars, so no two bars
// overlap: around 100 by 40 with width 2, those are 104 by 2 and the side bars 2 by 40.
void AddFrame(DrawList& out, const UiRect& r, float width, const Color& colour) {
    auto bar = [&](float x, float y, float w, float h) {
        UiQuad q;
        q.corners = {Vec2{x, y}, Vec2{x + w, y}, Vec2{x + w, y + h}, Vec2{x, y + h}};
        q.color = colour;
        out.Add(std::move(q));
    };
    bar(r.x - width, r.y - width, r.width + 2 * width, width);     // bottom
    bar(r.x - width, r.y + r.height, r.width + 2 * width, width);  // top
    bar(r.x - width, r.y, width, r.height);                        // left
    bar(r.x + r.width, r.y, width, r.height);                      // right
}

}  // namespace

KeyboardFocus::KeyboardFocus(EventSystem& events) : events_(events) {
    Live().push_back(this);
}

KeyboardFocus::~KeyboardFocus() {
    std::erase(Live(), this);
}

KeyboardFocus* KeyboardFocus::Of(const Scene& scene) {
    for (KeyboardFocus* focus : Live())
        if (&focus->events_.GetScene() == &scene && focus->events_.IsActiveAndEnabled()) return focus;
    return nullptr;
}

// Inside a scroll view the ray is cast at the centre of the viewport, not of the button, so
// buttons scrolled out of sight stay reachable. Elsewhere the button's own centre must be on the
// screen and the topmost hit there must be the button or something under it, which rules out
// covered buttons. `views` remembers the answer per view, so one pass casts a single ray for each.
bool KeyboardFocus::Focusable(Button& button, std::vector<ViewReach>* views) {
    if (!button.IsActiveAndEnabled() || !button.Interactable()) return false;
    RectTransform* rect = button.Object().GetComponent<RectTransform>();
    if (!rect || !rect->GetCanvas()) return false;
    const UiRect screen = rect->ScreenRect();
    if (screen.width <= 0 || screen.height <= 0) return false;
    if (ScrollRect* view = ViewAbove(button.Object())) {
        if (views)
            for (const ViewReach& known : *views)
                if (known.view == view) return known.reached;
        RectTransform* viewport = ViewportOf(*view);
        const Graphic* hit = viewport ? events_.Raycast(viewport->ScreenRect().Center()) : nullptr;
        const bool reached = hit && Within(hit->Object(), view->Object());
        if (views) views->push_back({view, reached});
        return reached;
    }
    const Vec2 centre = screen.Center();
    const Input& input = InputOf(events_.GetScene());
    if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(input.ScreenWidth()) ||
        centre.y > static_cast<float>(input.ScreenHeight()))
        return false;
    const Graphic* hit = events_.Raycast(centre);
    return hit && Within(hit->Object(), button.Object());
}

void KeyboardFocus::Collect(std::vector<Target>& out) {
    out.clear();
    Canvas::Collect(events_.GetScene(), canvases_);
    buttons_.clear();
    // The remembered answers hold for this pass only, since what covers a view may change before
    // the next.
    views_.clear();
    for (Canvas* canvas : canvases_) FindButtons(canvas->Object(), buttons_);
    for (Button* b : buttons_)
        if (Focusable(*b, &views_))
            out.push_back({b, b->Object().GetComponent<RectTransform>()->ScreenRect()});
    std::stable_sort(out.begin(), out.end(), ReadsBefore);
}

// Asking for the focus also drops it, ring included, once its button can no longer be used.
Button* KeyboardFocus::Focused() {
    Button* b = focused_.Get();
    if (b && !Focusable(*b)) {
        focused_.Reset();
        ringShown_ = false;
        return nullptr;
    }
    return b;
}

void KeyboardFocus::Move(int step) {
    Collect(targets_);
    if (targets_.empty()) {
        focused_.Reset();
        return;
    }
    const int count = static_cast<int>(targets_.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (targets_[static_cast<std::size_t>(i)].button == focused_.Get()) at = i;
    // Adding count keeps the sum from going negative: of 3 targets, stepping back from 0 gives (0
    // - 1 + 3) % 3 = 2. With no current target, Tab starts at the first and BackTab at the last.
    int next = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
    // A hidden ring that is shown again first shows where the focus stands.
    if (at >= 0 && !ringShown_) next = at;
    Button& button = *targets_[static_cast<std::size_t>(next)].button;
    focused_ = &button;
    ringShown_ = true;
    ScrollIntoView(button);
}

void KeyboardFocus::ScrollIntoView(Button& button) {
    ScrollRect* view = ViewAbove(button.Object());
    RectTransform* viewport = view ? ViewportOf(*view) : nullptr;
    if (!viewport) return;
    const UiRect port = viewport->ScreenRect();
    const UiRect own = button.Object().GetComponent<RectTransform>()->ScreenRect();
    const UiRect units = viewport->Rect();
    if (port.height <= 0 || units.height <= 0) return;
    // Turns screen pixels into the viewport's own units: 600 pixels for 300 units is 2 per unit,
    // so a button reaching 40 pixels above the port scrolls by 20.
    const float pixelsPerUnit = port.height / units.height;
    // Positive ScrollBy shows what lies above.
    if (own.y + own.height > port.y + port.height)
        view->ScrollBy((own.y + own.height - port.y - port.height) / pixelsPerUnit);
    else if (own.y < port.y)
        view->ScrollBy(-(port.y - own.y) / pixelsPerUnit);
}

void KeyboardFocus::TakeKeys() {
    Input& input = InputOf(events_.GetScene());
    if (input.GetKeyDown(Key::Tab)) Move(1);
    if (input.GetKeyDown(Key::BackTab)) Move(-1);
    if (!input.GetKeyDown(Key::Enter) && !input.GetKeyDown(Key::Space)) return;
    // The keys are consumed only when a click follows; otherwise they are left for other readers
    // of the input.
    if (!ringShown_) return;
    Button* button = Focused();
    if (!button) return;
    input.ConsumeKeyDown(Key::Enter);
    input.ConsumeKeyDown(Key::Space);
    button->Click();
}

bool KeyboardFocus::FocusOn(Button& button) {
    if (!Focusable(button)) return false;
    focused_ = &button;
    ringShown_ = true;
    ScrollIntoView(button);
    return true;
}

// Clicks without moving the focus or showing the ring.
bool KeyboardFocus::Press(Button& button) {
    if (!Focusable(button)) return false;
    button.Click();
    return true;
}

void KeyboardFocus::EmitRing(Canvas& canvas, DrawList& out) {
    for (KeyboardFocus* focus : Live()) {
        if (&focus->events_.GetScene() != &canvas.GetScene() || !focus->ringShown_) continue;
        Button* b = focus->focused_.Get();
        if (!b || !b->IsActiveAndEnabled() || !b->Interactable()) continue;
        RectTransform* rect = b->Object().GetComponent<RectTransform>();
        if (!rect || rect->GetCanvas() != &canvas) continue;
        const UiRect r = rect->LaidOutScreenRect();
        const float scale = canvas.ScaleFactor();
        // Whole pixels, and at least one, so a small canvas scale cannot round the ring away.
        const float inner = std::max(1.0f, std::round(kRingInner * scale));
        const float outer = std::max(1.0f, std::round(kRingOuter * scale));
        AddFrame(out, r, inner, kRingLight);
        // The dark frame starts where the light one ends, so neither covers the other.
        const UiRect around{r.x - inner, r.y - inner, r.width + 2 * inner, r.height + 2 * inner};
        AddFrame(out, around, outer, kRingDark);
    }
}

void KeyboardFocus::SetNamer(Namer namer) {
    CurrentNamer() = std::move(namer);
}

std::string KeyboardFocus::LabelsOf(Button& button) {
    return LabelsUnder(button.Object());
}

std::string KeyboardFocus::LabelsUnder(SceneObject& object) {
    std::string joined;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        if (const TextGraphic* t = o->GetComponent<TextGraphic>();
            t && t->IsActiveAndEnabled() && !t->text.empty()) {
            if (!joined.empty()) joined += ' ';
            for (char c : t->text) joined += c == '\n' ? ' ' : c;
        }
        // Pushed last to first, so that the first child is popped first and the texts join in
        // hierarchy order.
        for (std::size_t i = o->ChildCount(); i > 0; --i) stack.push_back(&o->Child(i - 1));
    }
    return joined;
}

std::string KeyboardFocus::NameOf(Button& button) {
    // An unset namer, or one that returns an empty name, falls back to the button's own labels.
    if (const Namer& namer = CurrentNamer()) {
        std::string name = namer(button);
        if (!name.empty()) return name;
    }
    return LabelsOf(button);
}

}  // namespace ts
