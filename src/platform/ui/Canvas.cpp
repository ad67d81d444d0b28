/*
 * Keeps the tree below a canvas as a flat array of nodes and runs passes over it: fit to the
 * screen, layout, then the draw list in a frame. The array puts a parent before its children, so a
 * forward walk finds parents done, and a node's `end` lets the walk jump its subtree. Screen maps
 * are cached and stamped with placeSerial_; raising that serial makes them stale at once, and each
 * is derived again from its parent's when needed. Hit testing and element placement read the same
 * nodes, which hold raw pointers and must be rebuilt once the scene's structure version has moved
 * on.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"

namespace ts {

namespace {

// Marks the root node; being the largest index, it also fails any test against the size of nodes_.
constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();

// In ScreenMatchMode's order, as scene files name them.
constexpr const char* kMatchModeNames[] = {"MatchWidthOrHeight", "Expand", "Shrink"};

// Built at first use, so it does not depend on the order in which statics are set up. Its order is
// that of enabling, which decides between canvases of equal sortingOrder.
std::vector<Canvas*>& LiveCanvases() {
    static std::vector<Canvas*> list;
    return list;
}

// Serial of canvas passes over all canvases: marks which scroll views drive content in this pass.
std::uint64_t passSerial = 0;

// The element's own units to its parent's: turned and scaled by its Transform, its pivot at `at`.
Affine2 LocalPlacement(const Transform& transform, Vec2 at) {
    // The columns are the turned and scaled x and y axes with their depth dropped: a quarter turn
    // about z with scale (2, 1) sends the x axis to (0, 2), while a tilt about x or y shows as
    // foreshortening.
    const Quat q = transform.LocalRotation();
    const Vec3 s = transform.LocalScale();
    return {Vec2(q * Vec3(s.x, 0, 0)), Vec2(q * Vec3(0, s.y, 0)), at};
}

// The smallest rectangle holding both (either may have a negative size).
UiRect Union(const UiRect& a, const UiRect& b) {
    return UiRect::Bounds(a.Min(), a.Max(), b.Min(), b.Max());
}

// Subtree bounds are tested against the visible area grown by this many pixels, so that rounding
// between the bounds and a quad's own corners never leaves a quad out.
constexpr float kCullSlack = 1;

UiClip ClipOf(const UiRect& px) {
    UiClip clip;
    clip.active = true;
    clip.x = static_cast<int>(std::lround(px.x));
    clip.y = static_cast<int>(std::lround(px.y));
    clip.width = static_cast<int>(std::lround(px.x + px.width)) - clip.x;
    clip.height = static_cast<int>(std::lround(px.y + px.height)) - clip.y;
    return clip;
}

// An inactive clip means no limit, so the other one wins. Clips that do not meet give an active
// clip of size 0, which shows nothing: 0..10 with 20..30 gives x = 20, width max(0, 10 - 20) = 0.
UiClip Intersect(const UiClip& a, const UiClip& b) {
    if (!a.active) return b;
    if (!b.active) return a;
    UiClip r;
    r.active = true;
    r.x = std::max(a.x, b.x);
    r.y = std::max(a.y, b.y);
    r.width = std::max(0, std::min(a.x + a.width, b.x + b.width) - r.x);
    r.height = std::max(0, std::min(a.y + a.height, b.y + b.height) - r.y);
    return r;
}

}  // namespace

// One object of the tree with its components looked up once, when the array is built. Nodes refer
// to each other by index because the vector may move while it grows.
struct Canvas::Node {
    SceneObject* object = nullptr;
    std::uint32_t parent = kNoParent;
    std::uint32_t end = 0;  // one past the last node of its subtree
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    RectMask* mask = nullptr;
    AspectRatioFitter* fitter = nullptr;
    SafeArea* safe = nullptr;
    // From the last layout:
    UiRect localRect;  // own units, relative to the own origin (the pivot)
    Affine2 local;     // own units to the parent's (the root: unused)
    UiRect bounds;     // where the subtree may draw, own units; meaningless unless `bounded`
    bool bounded = false;
    bool active = false;  // as of the last full layout (fitters and tints); drawing asks the objects
    // Derived from the parent's: current when `placed` equals the canvas's placeSerial_ (see Place).
    std::uint64_t placed = 0;
    Affine2 toScreen;  // own units to pixels
    UiClip clip;       // what this node is drawn and hit with
    UiClip childClip;  // what its children get
};

// Defined here rather than in the header because the vector of Node needs the complete type, which
// only this file has.
Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::Awake() {
    // Late passes live as long as the scene; a destroyed canvas's pass finds its Ref empty.
    Ref<Canvas> self(this);
    // The conditions are tested in each late pass, not once here, so a canvas that is disabled or
    // moved under another one stops building and can take it up again later.
    GetScene().AddLatePass([self] {
        Canvas* canvas = self.Get();
        if (canvas && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas())
            canvas->BuildFrame(canvas->Time().deltaTime);
    });
}

void Canvas::OnEnable() {
    LiveCanvases().push_back(this);
}

// The others keep their order; a canvas enabled again goes to the end and so draws after its
// equals.
void Canvas::OnDisable() {
    std::erase(LiveCanvases(), this);
}

// Starts at the parent, so the canvas does not find itself.
bool Canvas::IsRootCanvas() const {
    for (const SceneObject* o = Object().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Collect(Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : LiveCanvases())
        if (&c->GetScene() == &scene && c->IsRootCanvas()) out.push_back(c);
    // Insertion sort: stable, few canvases, no allocation.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j)
            std::swap(out[j - 1], out[j]);
}

// Tries the assigned camera, then the one found earlier, then a search; a camera that is inactive
// or disabled is passed over in the first two steps.
Camera* Canvas::FindCamera() {
    if (Camera* own = worldCamera.Get(); own && own->IsActiveAndEnabled()) return own;
    if (Camera* found = mainCamera_.Get(); found && found->IsActiveAndEnabled()) return found;
    // Looking for the main camera walks the scene: once a frame at most when there is none.
    const std::uint64_t frame = Time().frameCount;
    // The flag is needed besides the frame number: cameraSearchFrame_ starts at 0, so a first
    // search in frame 0 would otherwise count as already made.
    if (searchedCamera_ && cameraSearchFrame_ == frame) return nullptr;
    searchedCamera_ = true;
    cameraSearchFrame_ = frame;
    mainCamera_ = Camera::Main(GetScene());
    return mainCamera_.Get();
}

void Canvas::UpdateScale() {
    const Input& input = InputOf(GetScene());
    // At least one pixel each way, so that the divisions and logarithms below stay finite before a
    // window has a size.
    screen_ = {static_cast<float>(std::max(1, input.ScreenWidth())),
               static_cast<float>(std::max(1, input.ScreenHeight()))};
    // A square screen counts as upright, and a landscape reference with either side at 0 is
    // ignored.
    const bool landscape = screen_.x > screen_.y && landscapeResolution.x > 0 && landscapeResolution.y > 0;
    const Vec2 reference = glm::max(landscape ? landscapeResolution : referenceResolution, Vec2(1, 1));
    const float byWidth = screen_.x / reference.x;
    const float byHeight = screen_.y / reference.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            const float logWidth = std::log2(byWidth);
            const float logHeight = std::log2(byHeight);
            // With byWidth 2 and byHeight 0.5, a match of 0.5 gives 2^(1 + (-1 - 1) * 0.5) = 1:
            // double and half cancel out, where a linear blend would give 1.25.
            scaleFactor_ = std::exp2(logWidth + (logHeight - logWidth) * match);
            break;
        }
        case ScreenMatchMode::Expand:
            scaleFactor_ = std::min(byWidth, byHeight);
            break;
        case ScreenMatchMode::Shrink:
            scaleFactor_ = std::max(byWidth, byHeight);
            break;
    }
    size_ = screen_ / scaleFactor_;
    // What Stale compares against. A setting read above but not recorded here could change without
    // causing a layout; the match is kept unclamped, as Stale compares the raw value.
    laidOutReference_ = referenceResolution;
    laidOutLandscape_ = landscapeResolution;
    laidOutInsets_ = input.SafeInsets();
    laidOutMatch_ = matchWidthOrHeight;
    laidOutMode_ = screenMatchMode;
}

// Sets the canvas object's position, rotation and scale from the camera; screen_ and scaleFactor_
// must be up to date, so UpdateScale comes first.
void Canvas::PlaceInWorld() {
    Transform& transform = GetTransform();
    float unitScale = scaleFactor_;  // world units per canvas unit
    if (Camera* camera = FindCamera()) {
        const Transform& eye = camera->GetTransform();
        const Quat turn = eye.Rotation();
        transform.SetPosition(eye.Position() + turn * Vec3(0, 0, planeDistance));
        transform.SetRotation(turn);
        const float view = camera->VerticalFieldOfView(screen_.x / screen_.y);
        // The view is 2 * distance * tan(angle / 2) high at the plane, shared among the pixel
        // rows: 90 degrees at distance 100 on 2000 rows gives 200 / 2000 = 0.1 world units per
        // pixel.
        const float worldPerPixel = 2 * planeDistance * std::tan(glm::radians(view) * 0.5f) / screen_.y;
        unitScale = worldPerPixel * scaleFactor_;
    } else {
        // With pixels as world units, centring the canvas at half the screen puts its bottom-left
        // corner at the origin.
        transform.SetPosition({screen_.x * 0.5f, screen_.y * 0.5f, 0});
        transform.SetRotation(kIdentity);
    }
    Vec3 scale{unitScale, unitScale, unitScale};
    if (const SceneObject* parent = Object().Parent()) {
        const Vec3 above = parent->GetTransform().LossyScale();
        // Divides out the parent's world scale so that the canvas ends up at unitScale in the
        // world; an axis the parent has flattened to 0 is left undivided.
        for (int i = 0; i < 3; ++i) scale[i] = above[i] != 0 ? scale[i] / above[i] : scale[i];
    }
    transform.SetLocalScale(scale);
}

// Adds the object and then its subtree, depth first. A root with children A and B, where A has a
// child A1, gets the indices 0, A 1, A1 2, B 3; A ends at 3, B and the root at 4.
void Canvas::Append(SceneObject& object, std::uint32_t parent) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    Node node;
    node.object = &object;
    node.parent = parent;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (!node.rect) node.rect = dynamic_cast<RectTransform*>(&c);
        // The first component of a kind wins, but a graphic that is not OnCanvas is passed over
        // and the search goes on.
        if (!node.graphic)
            if (auto* g = dynamic_cast<Graphic*>(&c); g && g->OnCanvas()) node.graphic = g;
        if (!node.mask) node.mask = dynamic_cast<RectMask*>(&c);
        if (!node.fitter) node.fitter = dynamic_cast<AspectRatioFitter*>(&c);
        if (!node.safe) node.safe = dynamic_cast<SafeArea*>(&c);
    }
    // Lets Place go from an element to its node without a search.
    if (node.rect) node.rect->canvasNode_ = index;
    nodes_.push_back(node);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Append(object.Child(i), index);
    // Indexed again instead of kept by reference: the recursive calls push to nodes_ and may have
    // moved it.
    nodes_[index].end = static_cast<std::uint32_t>(nodes_.size());
}

bool Canvas::NodesCurrent() const {
    return !nodes_.empty() && nodesVersion_ == GetScene().StructureVersion();
}

// New nodes have `placed` 0 while placeSerial_ starts at 1, so none of them passes for placed.
// Their rectangles are empty until a full layout, which Pass runs whenever it rebuilds.
void Canvas::RebuildNodes() {
    nodesVersion_ = GetScene().StructureVersion();
    nodes_.clear();
    Append(Object(), kNoParent);
}

void Canvas::ForceLayout() {
    Pass(false, 0);
}

void Canvas::LayoutIfStale() {
    // While a pass runs Stale may well be true, since the record of the layout is completed only
    // near the pass's end.
    if (inPass_) return;
    if (Stale()) Pass(false, 0);
}

void Canvas::BuildFrame(float deltaSeconds) {
    Pass(true, deltaSeconds);
}

// The screen size is clamped as in UpdateScale; otherwise a screen of size 0 would differ from the
// stored 1 at each call and be laid out again every time.
bool Canvas::Stale() const {
    const Input& input = InputOf(GetScene());
    return !laidOut_ || laidOutVersion_ != RectTransform::LayoutVersion() ||
           screen_ != Vec2(static_cast<float>(std::max(1, input.ScreenWidth())),
                           static_cast<float>(std::max(1, input.ScreenHeight()))) ||
           laidOutReference_ != referenceResolution || laidOutLandscape_ != landscapeResolution ||
           !(laidOutInsets_ == input.SafeInsets()) || laidOutMatch_ != matchWidthOrHeight ||
           laidOutMode_ != screenMatchMode;
}

void Canvas::Pass(bool frame, float deltaSeconds) {
    if (inPass_) return;
    inPass_ = true;
    // Nothing but the scroll views may have moved since the last layout: only their contents are
    // placed again, and everything below them follows through Place.
    const bool onlyScrolls = frame && NodesCurrent() && !Stale() &&
                             laidOutTransforms_ == Transform::ChangeCount() && Graphic::FadingCount() == 0;
    // Must follow the test above: this overwrites the recorded settings that Stale compares, and a
    // change would go unseen.
    UpdateScale();
    PlaceInWorld();
    if (!NodesCurrent()) RebuildNodes();
    // Counted over all canvases, so a driverPass_ left by an earlier pass or by another canvas
    // cannot equal this one.
    const std::uint64_t serial = ++passSerial;
    if (frame) {
        scrollScratch_.clear();
        for (ScrollRect* view : ScrollRect::Live()) {
            if (&view->GetScene() != &GetScene() || view->GetCanvas() != this) continue;
            if (RectTransform* content = view->content.Get()) {
                content->driver_ = view;
                content->driverPass_ = serial;
                scrollScratch_.push_back(view);
            }
        }
    }
    // MoveScrolledContents gives up only before its first Tick, so falling back to the full layout
    // does not move a scroll view twice in one frame.
    if (!onlyScrolls || !MoveScrolledContents(deltaSeconds)) {
        ++placeSerial_;
        layingOut_ = true;
        for (std::size_t i = 0; i < nodes_.size(); ++i) LayOut(i, frame, deltaSeconds, serial);
        layingOut_ = false;
        FindBounds();
    }
    // Read after the layout, so values that fitters and scroll views changed during this pass
    // count as laid out and do not make the canvas stale again.
    laidOutVersion_ = RectTransform::LayoutVersion();
    laidOut_ = true;
    if (frame) {
        // A label that finds the glyph atlas full clears it, which spoils the glyph quads of labels
        // drawn before it in this frame: build once more against the fresh atlas.
        FontLibrary& fonts = FontLibrary::Shared();
        const std::uint32_t generation = fonts.AtlasGeneration();
        EmitAll();
        // A step from generation 0 to 1 does not build again, one from 1 to 2 does. Nothing checks
        // after the second build, so a frame builds at most twice.
        if (fonts.AtlasGeneration() > std::max(generation, 1u)) EmitAll();
    }
    // Taken at the very end, so that the pass's own Transform writes do not look like moves made
    // from outside and rule out the short path next frame.
    laidOutTransforms_ = Transform::ChangeCount();
    // Released before the callbacks, so that a handler that asks for a layout gets one instead of
    // being turned away.
    inPass_ = false;
    if (frame)
        for (ScrollRect* view : scrollScratch_) view->FlushValueChanged();
}

bool Canvas::MoveScrolledContents(float deltaSeconds) {
    // Checks all contents before moving any, so that false leaves nothing half done. A content
    // cannot move alone when it is not in this tree, is the root, or has a working fitter that
    // sizes it.
    for (ScrollRect* view : scrollScratch_) {
        const RectTransform* content = view->content.Get();
        if (content->canvasNode_ >= nodes_.size()) return false;
        const Node& node = nodes_[content->canvasNode_];
        if (node.rect != content || node.parent == kNoParent) return false;
        if (node.fitter && node.fitter->IsActiveAndEnabled()) return false;
    }
    ++placeSerial_;
    nodes_[0].placed = placeSerial_;  // the root hangs on the screen alone
    for (ScrollRect* view : scrollScratch_) {
        RectTransform& r = *view->content.Get();
        const auto index = r.canvasNode_;
        // What the scroll view reads of its viewport and content is brought up to date first.
        PlaceNode(index);
        Publish(index);
        if (const RectTransform* viewport = view->Viewport()) Place(*viewport);
        const Vec2 before = r.anchoredPosition_;
        r.driver_->Tick(deltaSeconds);
        r.anchoredSet_ = false;
        // A view at rest ends here and leaves the screen maps and bounds above it valid.
        if (r.anchoredPosition_ == before) continue;
        Node& node = nodes_[index];
        const Node& parent = nodes_[node.parent];
        Transform& transform = node.object->GetTransform();
        const Vec2 pivotAt = PivotAt(r, parent.localRect);
        node.local = LocalPlacement(transform, pivotAt);
        r.laidOutAnchored_ = r.anchoredPosition_;
        // Every screen map below the content moves with it; the content's own is derived at once.
        ++placeSerial_;
        nodes_[0].placed = placeSerial_;
        // The raised serial made the ancestors stale too, so this climbs to the root, which was
        // just stamped, and comes back down.
        PlaceNode(index);
        Publish(index);
        const Vec3 local = transform.LocalPosition();
        if (pivotAt != r.writtenPosition_ || Vec2(local) != pivotAt)
            transform.SetLocalPosition({pivotAt.x, pivotAt.y, local.z});
        // Kept equal to what the Transform holds; otherwise the next full layout would take this
        // scroll for a move made through the Transform and add it a second time.
        r.writtenPosition_ = pivotAt;
        // The content's own bounds hold in its own units; those of the nodes above it no longer do.
        for (auto up = node.parent; up != kNoParent; up = nodes_[up].parent) nodes_[up].bounded = false;
    }
    return true;
}

// In a parent from -50 to 50 with anchors 0 and 1, pivot 0.5 and anchored position 10, the pivot
// lies at -50 + 100 * 0.5 + 10 = 10. sizeDelta plays no part: it grows the element around this
// point.
Vec2 Canvas::PivotAt(const RectTransform& r, const UiRect& p) {
    const Vec2 anchorLow = p.Min() + r.anchorMin_ * p.Size();
    const Vec2 anchorHigh = p.Min() + r.anchorMax_ * p.Size();
    return anchorLow + (anchorHigh - anchorLow) * r.pivot_ + r.anchoredPosition_;
}

// Not for the root, which has no parent entry; so whoever raises placeSerial_ also stamps or lays
// out node 0.
void Canvas::Derive(std::size_t index) {
    Node& node = nodes_[index];
    const Node& parent = nodes_[node.parent];
    node.toScreen = parent.toScreen * node.local;
    node.clip = parent.childClip;
    // A mask narrows only what its children get; the node itself is clipped by the masks above it.
    // A turned mask clips to the upright box around it, since clips are pixel rectangles.
    node.childClip = node.clip;
    if (node.mask && node.mask->IsActiveAndEnabled())
        node.childClip = Intersect(node.clip, ClipOf(node.toScreen.Bounds(node.localRect)));
    node.placed = placeSerial_;
}

// Stops at the first ancestor that is current, so placing several elements under one content
// derives their shared ancestors once.
void Canvas::PlaceNode(std::size_t index) {
    if (nodes_[index].placed == placeSerial_ || nodes_[index].parent == kNoParent) return;
    // Ancestors first; a tree is a few levels deep.
    PlaceNode(nodes_[index].parent);
    Derive(index);
}

void Canvas::Publish(std::size_t index) {
    const Node& node = nodes_[index];
    if (RectTransform* r = node.rect) {
        r->toScreen_ = node.toScreen;
        if (node.parent != kNoParent) r->parentToScreen_ = nodes_[node.parent].toScreen;
    }
}

void Canvas::Place(const RectTransform& element) {
    // Within a full layout the element gets its values when the layout reaches it.
    if (layingOut_ || !NodesCurrent() || element.canvasNode_ >= nodes_.size()) return;
    // canvasNode_ may be an index from another canvas's array, so the node must point back at the
    // element before it is used.
    if (nodes_[element.canvasNode_].rect != &element) return;
    PlaceNode(element.canvasNode_);
    Publish(element.canvasNode_);
}

void Canvas::FindBounds() {
    for (Node& node : nodes_) {
        node.bounds = node.localRect;
        node.bounded = true;
        if (node.graphic) node.bounds = Union(node.bounds, node.graphic->DrawBounds(node.localRect));
    }
    // Runs backwards because descendants stand after their ancestors: by the time a node is merged
    // into its parent, its own children are already in it. The root, at 0, is left out, having no
    // parent.
    for (std::size_t i = nodes_.size(); i-- > 1;) {
        const Node& node = nodes_[i];
        Node& parent = nodes_[node.parent];
        if (!node.bounded)
            parent.bounded = false;
        else if (parent.bounded)
            parent.bounds = Union(parent.bounds, node.local.Bounds(node.bounds));
    }
}

// Works on one node and reads its parent's results, so the nodes must be taken in array order.
void Canvas::LayOut(std::size_t index, bool frame, float deltaSeconds, std::uint64_t serial) {
    Node& node = nodes_[index];
    SceneObject& object = *node.object;
    if (node.parent == kNoParent) {
        node.active = object.ActiveInHierarchy();
        // The root's origin is its centre: a canvas of 1080 by 1920 units starts at (-540, -960).
        node.localRect = {-size_.x * 0.5f, -size_.y * 0.5f, size_.x, size_.y};
        // Straight from canvas units to pixels, with the origin at the middle of the screen; the
        // canvas's place in the world does not enter.
        node.toScreen = {{scaleFactor_, 0}, {0, scaleFactor_}, screen_ * 0.5f};
        node.clip = {};
        node.placed = placeSerial_;
        if (RectTransform* r = node.rect) {
            r->rect_ = r->parentRect_ = node.localRect;
            r->toScreen_ = r->parentToScreen_ = node.toScreen;
            r->canvasScale_ = scaleFactor_;
            r->laidOutAnchored_ = r->anchoredPosition_;
            r->anchoredSet_ = false;
        }
    } else {
        const Node& parent = nodes_[node.parent];
        node.active = parent.active && object.ActiveSelf();
        node.clip = parent.childClip;
        node.placed = placeSerial_;
        Transform& transform = object.GetTransform();
        if (RectTransform* r = node.rect) {
            const Vec3 local = transform.LocalPosition();
            // Anchored position and Transform can both be changed from outside, and a set anchored
            // position wins. Otherwise the difference to the last written position is added:
            // written x 10 and now 25 raises the anchored x by 15. Before the first write there is
            // nothing to compare with.
            if (r->hasWritten_ && !r->anchoredSet_ &&
                (local.x != r->writtenPosition_.x || local.y != r->writtenPosition_.y))
                r->anchoredPosition_ += Vec2(local) - r->writtenPosition_;  // moved through its Transform
            // Before the placement, which reads the anchors and the size that the fitter sets.
            if (node.fitter && node.fitter->IsActiveAndEnabled()) node.fitter->Drive(*r, parent.localRect);
            Vec2 pivotAt{0, 0};
            // A SafeArea element counts from the safe part of its parent's rectangle.
            UiRect safeParent = parent.localRect;
            if (node.safe && node.safe->IsActiveAndEnabled()) safeParent = SafePart(parent);
            // A lambda because it may run twice: the scroll view needs a placed content to work
            // from, and moving it calls for a second placement.
            const auto place = [&] {
                const UiRect& p = safeParent;
                const Vec2 anchorLow = p.Min() + r->anchorMin_ * p.Size();
                const Vec2 anchorHigh = p.Min() + r->anchorMax_ * p.Size();
                // Anchors 0 and 1 in a parent 1000 wide with a sizeDelta of -40 give 960; when the
                // anchors coincide, the size is sizeDelta itself.
                const Vec2 size = anchorHigh - anchorLow + r->sizeDelta_;
                pivotAt = PivotAt(*r, p);
                // The origin sits at the pivot: a size of 200 by 100 with pivot (0.5, 0) runs from
                // (-100, 0) to (100, 100).
                node.localRect = {-r->pivot_.x * size.x, -r->pivot_.y * size.y, size.x, size.y};
                node.local = LocalPlacement(transform, pivotAt);
                node.toScreen = parent.toScreen * node.local;
                r->rect_ = node.localRect;
                r->parentRect_ = p;
                r->toScreen_ = node.toScreen;
                r->parentToScreen_ = parent.toScreen;
                r->canvasScale_ = scaleFactor_;
                r->laidOutAnchored_ = r->anchoredPosition_;
            };
            place();
            // The serial shows that driver_ was set in this very pass; an older pointer may belong
            // to a view that is gone. A forced layout has `frame` false and so does not scroll.
            if (frame && r->driverPass_ == serial && r->driver_) {
                const Vec2 before = r->anchoredPosition_;
                r->driver_->Tick(deltaSeconds);
                if (r->anchoredPosition_ != before) place();
            }
            r->anchoredSet_ = false;
            // Writes only on a difference, which spares Transform changes, and keeps the z that
            // was there.
            if (!r->hasWritten_ || pivotAt != r->writtenPosition_ || Vec2(local) != pivotAt)
                transform.SetLocalPosition({pivotAt.x, pivotAt.y, local.z});
            r->writtenPosition_ = pivotAt;
            r->hasWritten_ = true;
        } else {
            // A plain object in the tree: its Transform places it, and it passes the parent's rectangle on.
            const Affine2 placement = LocalPlacement(transform, Vec2(transform.LocalPosition()));
            node.local = placement;
            node.toScreen = parent.toScreen * placement;
            Affine2 back;
            // The parent's rectangle in this object's units: under a scale of 2, a width of 100
            // becomes 50. A scale of 0 has no inverse, and the rectangle is passed on as it is.
            node.localRect = placement.Invert(back) ? back.Bounds(parent.localRect) : parent.localRect;
        }
    }
    node.childClip = node.clip;
    if (node.mask && node.mask->IsActiveAndEnabled())
        node.childClip = Intersect(node.clip, ClipOf(node.toScreen.Bounds(node.localRect)));

    // Fades advance only here. The scroll-only path skips them, which loses nothing because it is
    // taken only when no graphic is fading.
    if (frame && node.active && node.graphic && node.graphic->IsActiveAndEnabled())
        node.graphic->AdvanceTint(deltaSeconds);
}

UiRect Canvas::SafePart(const Node& parent) const {
    const Input::Insets& in = InputOf(GetScene()).SafeInsets();
    if (in == Input::Insets{}) return parent.localRect;
    // In pixels from the bottom left: a 1080 by 2400 screen with insets of 100 at the top and 50
    // at the bottom gives y = 50 and height 2250. Negative insets count as 0, and at least one
    // pixel remains.
    const UiRect safe{std::max(0.0f, in.left), std::max(0.0f, in.bottom),
                      std::max(1.0f, screen_.x - std::max(0.0f, in.left) - std::max(0.0f, in.right)),
                      std::max(1.0f, screen_.y - std::max(0.0f, in.bottom) - std::max(0.0f, in.top))};
    Affine2 toParent;
    if (!parent.toScreen.Invert(toParent)) return parent.localRect;
    const UiRect inParent = toParent.Bounds(safe);
    const UiRect& p = parent.localRect;
    const Vec2 low = glm::max(p.Min(), inParent.Min());
    // Holding high at or above low turns a parent that lies wholly outside the safe area into an
    // empty rectangle instead of one of negative size.
    const Vec2 high = glm::max(low, glm::min(p.Max(), inParent.Max()));
    return UiRect::FromMinMax(low, high);
}

// Clears the list first, so Pass can call it twice. Subtrees skipped here keep stale maps, which
// are derived only if something asks for them.
void Canvas::EmitAll() {
    drawList_.Clear();
    const UiRect screen{0, 0, screen_.x, screen_.y};
    for (std::size_t i = 0; i < nodes_.size();) {
        const Node& node = nodes_[i];
        if (node.placed != placeSerial_) Derive(i);  // its parent, visited before it, is current
        // What the node's own data decides comes first; its objects are looked at only when in view.
        UiRect visible = screen;
        if (node.clip.active) {
            const UiRect clip{static_cast<float>(node.clip.x), static_cast<float>(node.clip.y),
                              static_cast<float>(node.clip.width), static_cast<float>(node.clip.height)};
            if (clip.width <= 0 || clip.height <= 0 || !clip.Overlaps(screen)) {
                i = node.end;  // its children are clipped at least as tightly
                continue;
            }
            visible =
                UiRect::FromMinMax(glm::max(screen.Min(), clip.Min()), glm::min(screen.Max(), clip.Max()));
        }
        // Nodes above a scrolled content have lost their bounds and are walked without this test
        // until the next full layout; nodes below them are still tested on their own.
        if (node.bounded) {
            const UiRect reach = node.toScreen.Bounds(node.bounds);
            const UiRect grown{visible.x - kCullSlack, visible.y - kCullSlack, visible.width + 2 * kCullSlack,
                               visible.height + 2 * kCullSlack};
            if (!reach.Overlaps(grown)) {
                i = node.end;
                continue;
            }
        }
        // Below the root the object's own flag is enough, as an inactive parent skips its whole
        // subtree. The root's ancestors are not in the array, so it asks the hierarchy.
        const bool active =
            node.parent == kNoParent ? node.object->ActiveInHierarchy() : node.object->ActiveSelf();
        if (!active) {
            i = node.end;
            continue;
        }
        // Steps into the children whatever becomes of this node's graphic: a disabled or fully
        // transparent image does not hide what is below it.
        ++i;
        Graphic* graphic = node.graphic;
        if (!graphic || !graphic->IsActiveAndEnabled() || graphic->DrawnColor().a <= 0) continue;
        graphic->Emit(drawList_, node.localRect, node.toScreen, node.clip, visible);
    }
    // Comes last, so that the ring lies over the elements of this canvas.
    KeyboardFocus::EmitRing(*this, drawList_);
}

Graphic* Canvas::Raycast(Vec2 pixel) {
    if (!IsActiveAndEnabled()) return nullptr;
    // Stale does not look at the tree's structure, so this is asked first; after a change the old
    // nodes may point at destroyed objects.
    if (!NodesCurrent())
        ForceLayout();
    else
        LayoutIfStale();
    Graphic* hit = nullptr;
    for (std::size_t i = 0; i < nodes_.size();) {
        const Node& node = nodes_[i];
        if (!node.object->ActiveSelf()) {
            i = node.end;
            continue;
        }
        if (node.placed != placeSerial_) Derive(i);
        Graphic* g = node.graphic;
        Affine2 back;
        // The pixel is taken into the element's own units, so a turned element is hit by its true
        // shape and not by the box around it; one scaled to 0 has no inverse and cannot be hit.
        // The tint is not asked: a fully transparent graphic still catches touches.
        if (g && g->raycastTarget && g->IsActiveAndEnabled() && node.clip.Contains(pixel) &&
            node.toScreen.Invert(back) && node.localRect.Contains(back.Apply(pixel)))
            hit = g;  // later nodes draw on top
        ++i;
    }
    return hit;
}

// Lists settings only; scale, size and nodes come from the first pass, which laidOut_ being false
// at the start calls for.
void Canvas::Describe(Fields& fields) {
    fields.Field("referenceResolution", referenceResolution);
    fields.Field("landscapeResolution", landscapeResolution);
    EnumField(fields, "screenMatchMode", screenMatchMode, kMatchModeNames);
    fields.Field("matchWidthOrHeight", matchWidthOrHeight);
    fields.Field("planeDistance", planeDistance);
    fields.Field("sortingOrder", sortingOrder);
    fields.Field("behindMeshes", behindMeshes);
    fields.Field("worldCamera", worldCamera);
}

}  // namespace ts
