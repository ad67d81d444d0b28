#pragma once
// The root of a UI tree: it scales the tree to the screen, lays it out and builds its draw list.
//
// Scaling: the canvas is designed for `referenceResolution` and scaled to the screen by one factor.
// With screenMatchMode MatchWidthOrHeight it is matched to the width (matchWidthOrHeight = 0), to the
// height (1), or in between, blended on a logarithmic scale:
// factor = 2^lerp(log2(screenW / refW), log2(screenH / refH), match). Expand takes the smaller of the
// width's and the height's factors, so that the whole reference rectangle fits on the screen and the
// canvas grows in the other direction; Shrink the larger, so that the canvas covers the screen and the
// reference rectangle is cut in the other direction. The canvas is then screen / factor canvas units
// wide and high, and one canvas unit is `factor` pixels. On a screen wider than tall the reference is
// `landscapeResolution` when it is set (both sides above 0): with the portrait reference turned on
// its side, a phone turned on its side keeps its controls the size they had upright, and the
// canvas grows along the long side instead of shrinking everything to fit the portrait height.
//
// Elements with a SafeArea are laid out in the part of their parent that lies inside the screen's
// safe area (Input::SafeInsets).
//
// Where the UI is in the world: the canvas stands in front of the camera (worldCamera, or the main
// camera when that is empty), facing it, `planeDistance` world units along its view axis, and is
// scaled so that it exactly fills the view. Each layout writes the canvas object's Transform so and
// every element's local position in canvas units, so an element's Transform world position projects
// with Camera::WorldToScreenPoint onto its pivot's screen pixel: game code may project UI elements with
// the main camera like any object. With no camera in the scene the canvas is an overlay whose world
// units are screen pixels (origin at the bottom-left corner). The canvas object should be a top-level
// object; its own Transform is overwritten. The UI is drawn over the 3D pass whatever its depth, but
// for a canvas marked behindMeshes, which is drawn under it.
//
// Each frame, in the scene's late pass, the canvas (1) moves its scroll views (inertia, elastic edges),
// (2) lays out every element of its subtree, active or not, applying aspect-ratio fitters of active
// elements, (3) advances the elements' tint fades, and (4) rebuilds its draw list from the active,
// enabled images and labels in hierarchy order (parent before children, children in order), leaving
// out what lies wholly outside the screen or outside a RectMask. Scroll-view value callbacks run after.
//
// The cost follows what changed and what is on screen, not the size of the tree:
//   - a frame in which nothing but scroll views moved (no layout value, screen or canvas setting, no
//     Transform anywhere, no tint fade, no tree change since the last layout) only places each moved
//     content again. Rectangles are kept relative to the parent; screen maps below a moved content
//     are derived from their parent's when next needed (drawing, hit testing, a RectTransform getter),
//     so every element still reads its true place;
//   - each element keeps the bounds of its whole subtree in its own units (images within their
//     rectangle, labels within theirs grown to the glyphs of their last layout); drawing skips a
//     subtree whose bounds lie off the screen or outside its mask, and a subtree under an empty mask.
// Canvases draw in ascending sortingOrder, equal orders in the order they were enabled.
//
// A canvas below another canvas is an ordinary part of the outer tree and builds nothing itself.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/UiRect.h"
#include "platform/input/Input.h"
#include "platform/ui/DrawList.h"

namespace ts {

class Camera;
class Graphic;
class RectTransform;
class Scene;
class SceneObject;
class ScrollRect;

enum class ScreenMatchMode : std::uint8_t { MatchWidthOrHeight, Expand, Shrink };

class Canvas final : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    Vec2 landscapeResolution{0, 0};  // the reference on screens wider than tall; 0: referenceResolution
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0: match the width, 1: the height
    float planeDistance = 100;     // world units in front of the camera
    int sortingOrder = 0;          // higher draws later, on top, and gets touches first
    // Drawn before the 3D pass, so that the meshes lie over it (a backdrop behind a body); such
    // canvases keep their sortingOrder among themselves and get touches as any other.
    bool behindMeshes = false;
    Ref<Camera> worldCamera;       // empty: the main camera

    Canvas();
    ~Canvas() override;

    // Pixels per canvas unit, and the canvas's size in canvas units, at the last layout.
    float ScaleFactor() const { return scaleFactor_; }
    Vec2 Size() const { return size_; }

    // Lays the tree out now (no fades, no scroll movement, no draw list).
    void ForceLayout();
    // The same, only when a layout value, the screen or the canvas settings changed since the last one.
    void LayoutIfStale();
    // The late pass: scroll views, layout, fades, draw list. Tests and tools may call it directly.
    void BuildFrame(float deltaSeconds);
    const DrawList& GetDrawList() const { return drawList_; }

    // The topmost image or label under a screen pixel that catches touches (raycastTarget, active and
    // enabled, inside every RectMask above it); nullptr when none.
    Graphic* Raycast(Vec2 pixel);

    // Brings an element's screen placement up to date when its rectangle did not change but something
    // above it moved since the last layout (a scroll view's content); RectTransform's getters call it.
    void Place(const RectTransform& element);

    // Whether this canvas is the root of its tree (no canvas above it).
    bool IsRootCanvas() const;
    // The live root canvases of `scene` in drawing order (ascending sortingOrder). `out` is cleared and
    // refilled; it allocates only when it has to grow.
    static void Collect(Scene& scene, std::vector<Canvas*>& out);

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "Canvas"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Node;

    void Pass(bool frame, float deltaSeconds);
    void UpdateScale();
    void PlaceInWorld();
    // Whether nodes_ still mirrors the tree: nothing was made, moved or destroyed since it was built.
    bool NodesCurrent() const;
    void RebuildNodes();
    void Append(SceneObject& object, std::uint32_t parent);
    void LayOut(std::size_t index, bool frame, float deltaSeconds, std::uint64_t serial);
    bool Stale() const;
    // Ticks the scroll views and places their contents again, nothing else; false (nothing done)
    // when a content cannot be moved alone.
    bool MoveScrolledContents(float deltaSeconds);
    static Vec2 PivotAt(const RectTransform& r, const UiRect& parentRect);
    // The part of a node's rectangle (its own units) inside the screen's safe area.
    UiRect SafePart(const Node& parent) const;
    // Brings a node's screen map and clips up to date from its parent's (which must be current).
    void Derive(std::size_t index);
    // Brings a node and its ancestors up to date.
    void PlaceNode(std::size_t index);
    // Hands a node's screen maps to its RectTransform (derived nodes keep them to themselves).
    void Publish(std::size_t index);
    // Subtree bounds from the layout, children into parents.
    void FindBounds();
    void EmitAll();
    Camera* FindCamera();

    std::vector<Node> nodes_;
    std::uint64_t nodesVersion_ = 0;  // the scene's structure version nodes_ was built at
    DrawList drawList_;
    std::vector<ScrollRect*> scrollScratch_;
    Ref<Camera> mainCamera_;  // the main camera found when worldCamera is empty
    std::uint64_t cameraSearchFrame_ = 0;
    bool searchedCamera_ = false;
    float scaleFactor_ = 1;
    Vec2 size_{1080, 1920};
    Vec2 screen_{0, 0};
    std::uint64_t laidOutVersion_ = 0;
    std::uint64_t laidOutTransforms_ = 0;  // Transform::ChangeCount() after the last pass
    // Goes up whenever screen maps may have moved; a node's are current when its `placed` equals it.
    std::uint64_t placeSerial_ = 1;
    bool laidOut_ = false;
    bool inPass_ = false;
    bool layingOut_ = false;  // inside the full layout's walk
    Vec2 laidOutReference_{0, 0};
    Vec2 laidOutLandscape_{0, 0};
    Input::Insets laidOutInsets_{};
    float laidOutMatch_ = -1;
    ScreenMatchMode laidOutMode_ = ScreenMatchMode::MatchWidthOrHeight;
};

}  // namespace ts
