#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "platform/core/Animator.h"
#include "platform/graphics/Camera.h"

namespace ts::test {
namespace {

using RectTransformTest = UiFixture;

struct AnchorCase {
    const char* name;
    ElementDef def;
    UiRect canvasRect;  // expected, canvas units from the bottom-left (1080 x 1920 canvas)
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    const AnchorCase cases[] = {
        {"centre point",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 200}},
         {490, 860, 100, 200}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20, 100, 50}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}}, {970, 1850, 100, 50}},
        {"pivot off centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}}, {540, 910, 100, 50}},
        {"full stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 1080, 1920}},
        {"stretch with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}}, {50, 100, 980, 1720}},
        {"stretch moved by its pivot", {{0, 0}, {1, 1}, {0, 0}, {30, 40}, {-60, -80}}, {30, 40, 1020, 1840}},
        {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}}, {0, 1770, 1080, 150}},
        {"right column", {{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {200, 0}}, {880, 0, 200, 1920}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rect = Element(c.name, c.def);
        ExpectRect(rect.CanvasRect(), c.canvasRect);
        ExpectRect(rect.ScreenRect(), c.canvasRect);  // one canvas unit is one pixel here
        const UiRect local = rect.Rect();
        EXPECT_NEAR(local.x, -c.def.pivot.x * c.canvasRect.width, 1e-3);
        EXPECT_NEAR(local.y, -c.def.pivot.y * c.canvasRect.height, 1e-3);
    }
}

TEST_F(RectTransformTest, NestedElementsComposeTheirParentsScaleAndTurn) {
    RectTransform& panel = Element("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-200, -200}, {400, 400}});
    RectTransform& inner =
        Element("Inner", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, &panel.Object());
    RectTransform& badge = Element("Badge", {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 50}}, &inner.Object());
    ExpectRect(panel.ScreenRect(), {340, 760, 400, 400});
    ExpectRect(inner.ScreenRect(), {360, 780, 360, 360});
    ExpectRect(badge.ScreenRect(), {670, 780, 50, 50});

    // The panel's Transform scale doubles everything below its pivot; scale is not a layout value,
    // so it shows after the next layout.
    panel.Object().GetTransform().SetLocalScale({2, 2, 1});
    panel.ForceLayout();
    ExpectRect(panel.ScreenRect(), {340, 760, 800, 800});
    ExpectRect(inner.ScreenRect(), {380, 800, 720, 720});
    ExpectRect(badge.ScreenRect(), {1000, 800, 100, 100});
    EXPECT_NEAR(badge.Rect().width, 50, 1e-4) << "own units stay unscaled";

    // A quarter turn about the panel's pivot (340, 760): the badge's bottom-right corner, 380 units
    // right of the pivot and 20 up, lands 380 up and 20 left of it.
    panel.Object().GetTransform().SetLocalScale({1, 1, 1});
    panel.Object().GetTransform().SetLocalEulerAngles({0, 0, 90});
    Frame();
    const auto corners = badge.ScreenCorners();
    EXPECT_NEAR(corners[1].x, 340 - 20, 1e-3);
    EXPECT_NEAR(corners[1].y, 760 + 380, 1e-3);
}

TEST_F(RectTransformTest, ValuesSetInAFrameAreSeenByTheNextRead) {
    RectTransform& rect = Element("Box", {});
    ExpectRect(rect.CanvasRect(), {490, 910, 100, 100});
    rect.SetSizeDelta({300, 20});
    ExpectRect(rect.CanvasRect(), {390, 950, 300, 20});
    rect.SetAnchoredPosition({100, 0});
    EXPECT_NEAR(rect.ScreenPosition().x, 640, 1e-3);
    rect.SetSizeWithCurrentAnchors(UiAxis::Vertical, 80);
    EXPECT_NEAR(rect.Rect().height, 80, 1e-4);

    // Stretch anchors: size along an axis counts from the parent's extent.
    RectTransform& bar = Element("Bar", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 10}});
    bar.SetSizeWithCurrentAnchors(UiAxis::Horizontal, 500);
    EXPECT_NEAR(bar.SizeDelta().x, 500 - 1080, 1e-3);
    EXPECT_NEAR(bar.Rect().width, 500, 1e-3);
}

TEST_F(RectTransformTest, TheTransformShowsThePivotAndItsMovesAreTakenIn) {
    RectTransform& parent = Element("Parent", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400}});
    RectTransform& child =
        Element("Child", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 50}}, &parent.Object());
    Frame();
    // Local position: the pivot relative to the parent's pivot (its bottom-left corner here).
    const Vec3 local = child.Object().GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, 210, 1e-4);
    EXPECT_NEAR(local.y, 220, 1e-4);

    // An animation that moves the Transform moves the element: the move becomes anchoredPosition.
    auto& state = child.Object().AddComponent<AnimatorState>();
    state.stateName = "Slide";
    state.positionX = AnimationCurve::Linear(0, 210, 1, 310);
    auto& animator = child.Object().AddComponent<Animator>();
    animator.Play("Slide");
    Frame(0.5f);
    const float animatedX = child.Object().GetTransform().LocalPosition().x;
    EXPECT_GT(animatedX, 230);
    EXPECT_NEAR(child.AnchoredPosition().x, animatedX - 200, 1e-3);
    EXPECT_NEAR(child.ScreenRect().x, 100 + animatedX - 25, 1e-3);
    EXPECT_NEAR(child.AnchoredPosition().y, 20, 1e-4) << "an untouched axis stays";

    // anchoredPosition set by code wins over a Transform moved in the same frame.
    animator.Stop();
    child.Object().GetTransform().SetLocalPosition({0, 0, 0});
    child.SetAnchoredPosition({-10, 0});
    Frame();
    EXPECT_NEAR(child.ScreenPosition().x, 100 + 190, 1e-3);
}

TEST_F(RectTransformTest, MenuTemplatesPutTheContentTopAtHalfItsHeight) {
    // The menu's tiles are anchored at the middle of the content with a centred pivot, so an anchored
    // position of (0, H/2) is the middle of the content's top edge.
    RectTransform& content = Element("Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 6584}});
    RectTransform& tile =
        Element("Tile", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 3292}, {448, 448}}, &content.Object());
    const UiRect top = content.CanvasRect();
    EXPECT_NEAR(tile.CanvasRect().Center().x, top.Center().x, 1e-3);
    EXPECT_NEAR(tile.CanvasRect().Center().y, top.y + top.height, 1e-2);
}

TEST_F(RectTransformTest, WorldPositionsProjectOntoTheirScreenPixelsThroughTheMainCamera) {
    SceneObject& eye = scene.CreateObject("Camera");
    auto& camera = eye.AddComponent<Camera>();
    RectTransform& corner = Element("Corner", {{1, 1}, {1, 1}, {1, 1}, {-40, -70}, {200, 100}});
    RectTransform& tile =
        Element("Tile", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -500}, {100, 100}}, &corner.Object());
    const struct {
        Vec3 position;
        Vec3 euler;
        float fov;
        int width, height;
        float minimumAspect;  // a narrower screen widens the view up and down
    } views[] = {
        {{0, 0, -10}, {0, 0, 0}, 60, 1080, 1920, 0},       {{3, 5, -20}, {10, 30, 0}, 40, 720, 1280, 0},
        {{0, 1, 0}, {0, 180, 5}, 75, 1536, 2048, 0},       {{0, 0, -10}, {0, 0, 0}, 60, 1080, 2340, 0.5625f},
        {{3, 5, -20}, {10, 30, 0}, 40, 300, 900, 0.5625f},
    };
    for (const auto& v : views) {
        eye.GetTransform().SetPosition(v.position);
        eye.GetTransform().SetEulerAngles(v.euler);
        camera.fieldOfView = v.fov;
        camera.minimumAspect = v.minimumAspect;
        backend.SetScreen(v.width, v.height, 0);
        Frame();
        for (RectTransform* e : {&corner, &tile}) {
            const Vec3 projected = camera.WorldToScreenPoint(e->GetTransform().Position(), v.width, v.height);
            const Vec2 pixel = e->ScreenPosition();
            EXPECT_NEAR(projected.x, pixel.x, 0.05f) << e->Object().Name();
            EXPECT_NEAR(projected.y, pixel.y, 0.05f) << e->Object().Name();
            EXPECT_NEAR(projected.z, canvas.planeDistance, 1e-2);
        }
    }

    // Without a camera the canvas is an overlay: world units are screen pixels.
    eye.SetActive(false);
    Frame();
    const Vec3 world = tile.GetTransform().Position();
    EXPECT_NEAR(world.x, tile.ScreenPosition().x, 1e-2);
    EXPECT_NEAR(world.y, tile.ScreenPosition().y, 1e-2);
}

}  // namespace
}  // namespace ts::test
