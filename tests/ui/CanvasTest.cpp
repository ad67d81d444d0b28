/*
 * Changes the screen size and the canvas's scaling fields, then checks the scale factor, the
 * canvas size and the rectangles laid out from them. The canvas size is the screen size divided by
 * the factor, so a stretched element fills the screen in pixels whatever the factor is. The later
 * tests put a second canvas beside the first or inside it, and follow drawing order, touches and
 * draw lists between them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"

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
