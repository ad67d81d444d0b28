/*
 * Sets a child's anchors, size and position, hands it to an aspect ratio fitter, and compares the
 * canvas rectangle that results. A width or height mode derives one side from the other, while the
 * parent modes size the child from its 400 x 300 parent. The checks read the rectangle with no
 * frame in between, so a change of mode, ratio or parent size has to show in the very next getter.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/AspectRatioFitter.h"

namespace ts::test {
namespace {

// A 400 x 300 parent at canvas (100, 100) holding one fitted child.
class AspectRatioFitterTest : public UiFixture {
protected:
    // Members initialise in the order they are declared: the child needs its parent's object, and
    // the fitter needs the child's.
    RectTransform& parent = Element("Frame", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 300}});
    RectTransform& child = Element("Picture", {}, &parent.Object());
    AspectRatioFitter& fitter = child.Object().AddComponent<AspectRatioFitter>();
};

TEST_F(AspectRatioFitterTest, EachModeDrivesTheRectangle) {
    // The ratio is width over height. With ratio 2, a width of 300 gives a height of 150, centred
    // on the parent's middle (300, 250), hence (150, 175). Fitting takes the largest rectangle
    // inside the parent, enveloping the smallest that covers it: ratio 2 gives 400 x 200 or 600 x
    // 300.
    const struct {
        const char* name;
        AspectMode mode;
        float ratio;
        ElementDef start;
        UiRect expected;  // canvas units
    } cases[] = {
        {"width controls height",
         AspectMode::WidthControlsHeight,
         2,
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 10}},
         {150, 175, 300, 150}},
        {"width from stretch anchors",
         AspectMode::WidthControlsHeight,
         4,
         {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 10}},
         {100, 200, 400, 100}},
        {"height controls width",
         AspectMode::HeightControlsWidth,
         0.5f,
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 200}},
         {250, 150, 100, 200}},
        {"fit a square",
         AspectMode::FitInParent,
         1,
         {{0.2f, 0.2f}, {0.3f, 0.3f}, {0.5f, 0.5f}, {40, 40}, {5, 5}},
         {150, 100, 300, 300}},
        {"fit a wide picture", AspectMode::FitInParent, 2, {}, {100, 150, 400, 200}},
        {"envelope with a square", AspectMode::EnvelopeParent, 1, {}, {100, 50, 400, 400}},
        {"envelope with a wide picture", AspectMode::EnvelopeParent, 2, {}, {0, 100, 600, 300}},
        {"none leaves it",
         AspectMode::None,
         3,
         {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 60}},
         {110, 110, 50, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        child.SetAnchors(c.start.anchorMin, c.start.anchorMax);
        child.SetPivot(c.start.pivot);
        child.SetAnchoredPosition(c.start.position);
        child.SetSizeDelta(c.start.size);
        fitter.SetAspectMode(c.mode);
        fitter.SetAspectRatio(c.ratio);
        ExpectRect(child.CanvasRect(), c.expected);
    }
}

TEST_F(AspectRatioFitterTest, TheParentModesFollowTheParentAndAnInactiveFitterStops) {
    fitter.SetAspectMode(AspectMode::FitInParent);
    fitter.SetAspectRatio(1);
    ExpectRect(child.CanvasRect(), {150, 100, 300, 300});
    // The parent grows from its bottom-left corner, so a square of 200 centred in 200 x 500 starts
    // at y = 100 + 150.
    parent.SetSizeDelta({200, 500});
    ExpectRect(child.CanvasRect(), {100, 250, 200, 200});

    fitter.SetEnabled(false);
    parent.SetSizeDelta({400, 300});
    // Left as last driven: stretched to the parent, shrunk by the last size delta (0, -300).
    ExpectRect(child.CanvasRect(), {100, 250, 400, 0});
}

}  // namespace
}  // namespace ts::test
