#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/SafeArea.h"

namespace ts::test {
namespace {

using CanvasTest = UiFixture;

// Match 0 takes the width ratio, 1 the height ratio, and values between blend the two on a log
// scale. For 1536 x 2048 the ratios are 1.4222 and 1.0667; halfway is the square root of their
// product, 1.23168, and 1536 / 1.23168 gives the width of 1247.08.
TEST_F(CanvasTest, ScalesTheReferenceResolutionToPhoneAndTabletScreens) {
    const struct {
        int width, height;
        float match;
        float factor;
        Vec2 size;  // canvas units
    } cases[] = {
        {1080, 1920, 0, 1, {1080, 1920}},
        {1080, 1920, 1, 1, {1080, 1920}},
        {720, 1280, 0, 720.0f / 1080, {1080, 1920}},
        {720, 1280, 1, 1280.0f / 1920, {1080, 1920}},
        {1536, 2048, 0, 1536.0f / 1080, {1080, 1440}},             // width matched: the tablet is shorter
        {1536, 2048, 1, 2048.0f / 1920, {1440, 1920}},             // height matched: the tablet is wider
        {1536, 2048, 0.5f, 1.2316808f, {1247.0756f, 1662.7675f}},  // halfway on a log scale
    };
    RectTransform& full = Element("Full", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    RectTransform& box = Element("Box", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 50}});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        backend.SetScreen(c.width, c.height, 0);
        canvas.matchWidthOrHeight = c.match;
        // The match value is a plain field, so the layout is brought up to date here before the
        // factor and size are read.
        canvas.ForceLayout();
        EXPECT_NEAR(canvas.ScaleFactor(), c.factor, 1e-5);
        EXPECT_NEAR(canvas.Size().x, c.size.x, 1e-2);
        EXPECT_NEAR(canvas.Size().y, c.size.y, 1e-2);
        ExpectRect(full.ScreenRect(), {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)},
                   1e-2f);
        ExpectRect(full.CanvasRect(), {0, 0, c.size.x, c.size.y}, 1e-2f);
        // Position and size scale alike: at 720 x 1280 the box of 100 x 50 at (100, 100) becomes
        // 66.7 x 33.3 pixels at (66.7, 66.7).
        ExpectRect(box.ScreenRect(), {100 * c.factor, 100 * c.factor, 100 * c.factor, 50 * c.factor}, 1e-3f);
    }
}

// Expand takes the smaller of the two ratios, so neither canvas side falls below the reference;
// Shrink takes the larger, so neither exceeds it. On 1080 x 2340 the ratios are 1 and 1.21875:
// Expand keeps 1080 x 2340, and Shrink gives 886.15 x 1920.
TEST_F(CanvasTest, ExpandFitsTheWholeReferenceAndShrinkCoversTheScreen) {
    const struct {
        int width, height;
        ScreenMatchMode mode;
        float factor;
        Vec2 size;  // canvas units
    } cases[] = {
        {1080, 1920, ScreenMatchMode::Expand, 1, {1080, 1920}},
        {1080, 2340, ScreenMatchMode::Expand, 1, {1080, 2340}},  // a tall phone: taller, as wide
        {300, 900, ScreenMatchMode::Expand, 300.0f / 1080, {1080, 3240}},
        {1536, 2048, ScreenMatchMode::Expand, 2048.0f / 1920, {1440, 1920}},  // a tablet: wider, as tall
        {1920, 1080, ScreenMatchMode::Expand, 1080.0f / 1920, {3413.333f, 1920}},
        {1080, 2340, ScreenMatchMode::Shrink, 2340.0f / 1920, {886.1538f, 1920}},
        {1536, 2048, ScreenMatchMode::Shrink, 1536.0f / 1080, {1080, 1440}},
    };
    canvas.matchWidthOrHeight = 0.5f;  // left aside by both
    RectTransform& full = Element("Full", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " mode " << static_cast<int>(c.mode));
        backend.SetScreen(c.width, c.height, 0);
        canvas.screenMatchMode = c.mode;
        // This read comes first, with no frame or forced layout before it, so the getter itself
        // has to notice the new mode and screen.
        EXPECT_NEAR(full.CanvasRect().width, c.size.x, 1e-2) << "a getter sees the mode's change";
        EXPECT_NEAR(canvas.ScaleFactor(), c.factor, 1e-5);
        EXPECT_NEAR(canvas.Size().y, c.size.y, 1e-2);
    }
}

TEST_F(CanvasTest, ALandscapeReferenceKeepsAUnitTheSizeItHasUprightOnTheSameScreen) {
    canvas.screenMatchMode = ScreenMatchMode::Expand;
    canvas.landscapeResolution = {1920, 1080};
    const struct {
        int width, height;
        float factor;
        Vec2 size;  // canvas units
    } cases[] = {
        {1170, 2532, 1170.0f / 1080, {1080, 2337.231f}},          // a phone upright: the portrait reference
        {2532, 1170, 1170.0f / 1080, {2337.231f, 1080}},          // the same phone on its side: the same unit
        {1024, 768, 1024.0f / 1920, {1920, 1440}},                // a 4:3 window: as wide as the reference
        {1000, 1000, 1000.0f / 1920, {1920, 1920}},               // square is upright
        {1001, 1000, 1000.0f / 1920 * 1.001f, {1920, 1918.08f}},  // and just past it nearly the same
    };
    RectTransform& full = Element("Full", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        backend.SetScreen(c.width, c.height, 0);
        EXPECT_NEAR(full.CanvasRect().width, c.size.x, 0.5f) << "a getter sees the turn";
        EXPECT_NEAR(canvas.ScaleFactor(), c.factor, 1e-3);
        EXPECT_NEAR(canvas.Size().y, c.size.y, 0.5f);
    }
    // Unset, a screen on its side fits the portrait reference, as before.
    canvas.landscapeResolution = {0, 0};
    backend.SetScreen(2532, 1170, 0);
    EXPECT_NEAR(full.CanvasRect().height, 1920, 0.5f);
    EXPECT_NEAR(canvas.ScaleFactor(), 1170.0f / 1920, 1e-5);
}

TEST_F(CanvasTest, SafeAreaElementsKeepInsideTheScreensInsetsAndOthersCoverIt) {
    backend.SetScreen(1170, 2532, 0);  // one unit is 1170 / 1080 pixels
    const float unit = 1170.0f / 1080;
    RectTransform& backdrop = Element("Backdrop", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    RectTransform& panel = Element("Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    panel.Object().AddComponent<SafeArea>();
    // A button in the panel's top-left corner, 100 units in and down.
    RectTransform& corner =
        Element("Corner", {{0, 1}, {0, 1}, {0, 1}, {100, -100}, {150, 150}}, &panel.Object());
    // A bar along the panel's bottom, centred.
    RectTransform& bar =
        Element("Bar", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {400, 100}}, &panel.Object());
    ExpectRect(panel.ScreenRect(), {0, 0, 1170, 2532}, 1e-2f);  // no insets: the whole screen

    // The notch and the home indicator of a phone upright: 47 and 34 CSS pixels at 3 pixels each.
    InputOf(scene).SetSafeInsets({.left = 0, .bottom = 102, .right = 0, .top = 141});
    ExpectRect(backdrop.ScreenRect(), {0, 0, 1170, 2532}, 1e-2f);
    ExpectRect(panel.ScreenRect(), {0, 102, 1170, 2532 - 102 - 141}, 1e-2f);
    ExpectRect(corner.ScreenRect(), {100 * unit, 2532 - 141 - 250 * unit, 150 * unit, 150 * unit}, 1e-2f);
    ExpectRect(bar.ScreenRect(), {585 - 200 * unit, 102 + 20 * unit, 400 * unit, 100 * unit}, 1e-2f);

    // On its side the notch is at one side, the home indicator below.
    backend.SetScreen(2532, 1170, 0);
    InputOf(scene).SetSafeInsets({.left = 141, .bottom = 63, .right = 141, .top = 0});
    ExpectRect(panel.ScreenRect(), {141, 63, 2532 - 282, 1170 - 63}, 1e-2f);
    EXPECT_NEAR(corner.ScreenRect().x, 141 + 100 * canvas.ScaleFactor(), 1e-2f);
    // Switched off, the panel covers the screen again.
    panel.Object().GetComponent<SafeArea>()->SetEnabled(false);
    ExpectRect(panel.ScreenRect(), {0, 0, 2532, 1170}, 1e-2f);
}

TEST_F(CanvasTest, GettersSeeAScreenChangeBeforeTheNextFrame) {
    RectTransform& full = Element("Full", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    EXPECT_NEAR(full.ScreenRect().width, 1080, 1e-3);
    backend.SetScreen(720, 1280, 0);
    EXPECT_NEAR(full.ScreenRect().width, 720, 1e-3);
    // The screen of 720 x 1280 is now 4/3 of the reference both ways, and 720 / (4/3) gives the
    // width of 540.
    canvas.referenceResolution = {540, 960};
    EXPECT_NEAR(full.CanvasRect().width, 540, 1e-3);
}

TEST_F(CanvasTest, CanvasesDrawAndCatchTouchesBySortingOrder) {
    SceneObject& overlayObject = scene.CreateObject("Overlay");
    Canvas& overlay = overlayObject.AddComponent<Canvas>();
    overlay.sortingOrder = 5;
    int below = 0, above = 0;
    // This button lies on the overlay, so the first counter belongs to the canvas with the higher
    // sorting order.
    Button& lower = ButtonElement("Lower", {}, below, &overlayObject);
    Button& upper = ButtonElement("Upper", {}, above);  // on the first canvas, created later
    Frame();
    std::vector<Canvas*> order;
    Canvas::Collect(scene, order);
    ASSERT_EQ(order.size(), 2u);
    // The list runs from the lowest sorting order to the highest, which is painting order: the
    // last canvas is on top.
    EXPECT_EQ(order[0], &canvas);
    EXPECT_EQ(order[1], &overlay);
    Tap({540, 960});
    EXPECT_EQ(below, 1) << "the higher sorting order is on top";
    EXPECT_EQ(above, 0);

    overlay.sortingOrder = -1;
    // No frame has run since the sorting order changed, so the raycast has to read the order
    // afresh.
    EXPECT_EQ(events.Raycast({540, 960}), upper.TargetGraphic());
    Tap({540, 960});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);

    // A switched-off canvas catches nothing; what lies below it gets the touch.
    overlay.sortingOrder = 5;
    overlay.SetEnabled(false);
    // The vector still holds two canvases from before. A size of one shows that collecting
    // replaces its contents and leaves out the disabled canvas.
    Canvas::Collect(scene, order);
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(events.Raycast({540, 960}), upper.TargetGraphic());
    EXPECT_NE(lower.TargetGraphic(), upper.TargetGraphic());
}

TEST_F(CanvasTest, ACanvasInsideAnotherIsPartOfTheOuterTree) {
    RectTransform& panel = Element("Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}});
    Canvas& inner = panel.Object().AddComponent<Canvas>();
    Image& image = ImageElement("Image", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &panel.Object());
    Frame();
    EXPECT_FALSE(inner.IsRootCanvas());
    // The image is a child of the inner canvas's object, yet its quad goes to the outer canvas's
    // list. The panel has no graphic of its own, so that list holds just one quad.
    EXPECT_TRUE(inner.GetDrawList().Quads().empty());
    ASSERT_EQ(canvas.GetDrawList().Quads().size(), 1u);
    EXPECT_EQ(image.GetRectTransform()->GetCanvas(), &canvas);
    EXPECT_NEAR(canvas.GetDrawList().Quads()[0].corners[0].x, 100, 1e-3);
}

}  // namespace
}  // namespace ts::test
