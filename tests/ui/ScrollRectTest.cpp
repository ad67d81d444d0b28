#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ScrollViewFixture.h"
#include "UiFixture.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "support/Events.h"

namespace ts::test {
namespace {

constexpr float kStep = 1.0f / 60;

// What the content shows of a pull of `pull` units past an end of a view `view` units high.
float Stretch(float pull, float view) {
    return (1 - 1 / (pull * 0.55f / view + 1)) * view;
}

// A viewport 1000 units high at canvas y 200..1200, its content 3000 high hanging from its top, and a
// tile button near the content's top.
class ScrollRectTest : public ScrollViewFixture {
protected:
    int tileClicks = 0;
    Button& tile = ButtonElement("Tile", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {400, 200}}, tileClicks,
                                 &content.Object());
    std::vector<float> reported;

    ScrollRectTest() {
        scroll.onValueChanged.AddListener([this](Vec2 p) { reported.push_back(p.y); });
        Frame();
    }
    float Y() const { return content.AnchoredPosition().y; }
    // Finger down at `from`, then moves by each step, one frame each; the finger stays down.
    Vec2 Drag(Vec2 from, std::initializer_list<float> steps) {
        backend.TouchDown(from);
        Frame();
        Vec2 at = from;
        for (float dy : steps) {
            at.y += dy;
            backend.TouchMove(at);
            Frame();
        }
        return at;
    }
    void Wheel(Vec2 at, float notches) {
        scene.QueueEvent(test::WheelEvent(at, notches));
        Frame();
    }
};

TEST_F(ScrollRectTest, TheContentFollowsTheFingerInCanvasUnitsOnceItPassesTheThreshold) {
    const struct {
        int width, height;
        float scale;
    } screens[] = {{1080, 1920, 1}, {720, 1280, 720.0f / 1080}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.width);
        backend.SetScreen(s.width, s.height, 0);
        content.SetAnchoredPosition({0, 500});
        Frame();
        const Vec2 start{s.width * 0.5f, 700 * s.scale};
        Vec2 at = Drag(start, {5});
        EXPECT_FALSE(scroll.Dragging()) << "5 pixels is still a press";
        EXPECT_FLOAT_EQ(Y(), 500);
        at = Drag(at, {});  // (no new touch: the finger is still down)
        backend.TouchMove(at + Vec2(0, 20));
        Frame();
        EXPECT_TRUE(scroll.Dragging());
        EXPECT_TRUE(Selected()) << "a dragged view is the selected element";
        EXPECT_FLOAT_EQ(Y(), 500) << "the drag starts where the threshold was passed";
        backend.TouchMove(at + Vec2(0, 20 + 300 * s.scale));
        Frame();
        EXPECT_NEAR(Y(), 800, 1e-2);
        backend.TouchMove(at + Vec2(0, 20 - 100 * s.scale));
        Frame();
        EXPECT_NEAR(Y(), 400, 1e-2);
        backend.TouchUp(at + Vec2(0, 20 - 100 * s.scale));
        Frame();
        EXPECT_FALSE(scroll.Dragging());
        scroll.StopMovement();
    }
}

TEST_F(ScrollRectTest, ADragThatStartsOnATileScrollsInsteadOfPressingIt) {
    const Vec2 onTile = tile.TargetGraphic()->GetRectTransform()->ScreenRect().Center();
    backend.TouchDown(onTile);
    Frame();
    EXPECT_EQ(tile.CurrentState(), ButtonState::Pressed);
    backend.TouchMove(onTile + Vec2(0, 40));
    Frame();
    EXPECT_EQ(tile.CurrentState(), ButtonState::Normal) << "the scroll view took the gesture";
    backend.TouchMove(onTile);  // back over the tile
    Frame();
    backend.TouchUp(onTile);
    Frame();
    EXPECT_EQ(tileClicks, 0);
    Tap(onTile);
    EXPECT_EQ(tileClicks, 1) << "a tap still presses it";
}

TEST_F(ScrollRectTest, PulledPastAnEndItStretchesLessThanTheFingerAndSpringsBack) {
    // Past the top end: the finger pulls the content 400 units down and holds it there.
    Vec2 at =
        Drag({540, 700}, {-15, -400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_NEAR(Y(), -Stretch(400, 1000), 1e-2);
    backend.TouchUp(at);
    float previous = Y();
    for (int i = 0; i < 60; ++i) {
        Frame(kStep);
        EXPECT_GE(Y(), previous - 1e-4f) << "it springs back without swinging";
        EXPECT_LE(Y(), 1e-3f) << "and does not pass the end";
        previous = Y();
    }
    EXPECT_NEAR(Y(), 0, 1e-3) << "it comes to rest at the end within a second";
    EXPECT_EQ(scroll.Velocity().y, 0);

    // Let go while still pulling fast: the content runs on a little, then comes back all the same.
    at = Drag({540, 700}, {-15, -400});
    backend.TouchUp(at);
    backend.RunFor(1, kStep);
    EXPECT_NEAR(Y(), 0, 1e-3);

    // Past the bottom end (content 3000 in a view of 1000: y 2000).
    content.SetAnchoredPosition({0, 2000});
    Frame();
    at = Drag({540, 700}, {15, 400});
    EXPECT_NEAR(Y(), 2000 + Stretch(400, 1000), 1e-2);
    backend.TouchUp(at);
    backend.RunFor(1, kStep);
    EXPECT_NEAR(Y(), 2000, 1e-3);
}

TEST_F(ScrollRectTest, AFlickGlidesOnAndSlowsByTheDecelerationRate) {
    content.SetSizeDelta({0, 20000});
    content.SetAnchoredPosition({0, 1000});
    Frame();
    Vec2 at = Drag({540, 300}, {15, 20, 20, 20, 20, 20, 20, 20, 20, 20});
    backend.TouchUp(at);
    Frame(kStep);
    const float released = scroll.Velocity().y;
    EXPECT_GT(released, 900) << "about 1200 units a second measured while dragging";
    EXPECT_LT(released, 1200);
    float speed = released;
    float y = Y();
    for (int i = 0; i < 10; ++i) {
        Frame(kStep);
        EXPECT_NEAR(scroll.Velocity().y, speed * std::pow(0.135f, kStep), 1e-2) << i;
        speed = scroll.Velocity().y;
        EXPECT_NEAR(Y(), y + speed * kStep, 1e-2);
        y = Y();
    }
    backend.RunFor(5, kStep);
    EXPECT_EQ(scroll.Velocity().y, 0) << "it stops below one unit a second";
    const float rest = Y();
    Frame(kStep);
    EXPECT_EQ(Y(), rest);

    // Touching a gliding view stops it at once.
    at = Drag({540, 300}, {15, 30, 30, 30});
    backend.TouchUp(at);
    Frame(kStep);
    ASSERT_GT(scroll.Velocity().y, 100);
    backend.TouchDown({540, 500});
    Frame(kStep);
    EXPECT_EQ(scroll.Velocity().y, 0);
    const float held = Y();
    Frame(kStep);
    EXPECT_EQ(Y(), held);
    backend.TouchUp({540, 500});
    Frame(kStep);
}

TEST_F(ScrollRectTest, TheWheelScrollsBySensitivityAndStopsAtTheEnds) {
    content.SetAnchoredPosition({0, 500});
    Wheel({540, 700}, -2);  // towards the player: further down the list
    EXPECT_NEAR(Y(), 700, 1e-3);
    Wheel({540, 700}, 10);
    EXPECT_NEAR(Y(), 0, 1e-3);
    Wheel({540, 100}, -1);  // outside the view
    EXPECT_NEAR(Y(), 0, 1e-3);
}

TEST_F(ScrollRectTest, MovesReportTheNormalisedPositionAndARestoredPositionStays) {
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-5) << "at the top end";
    content.SetAnchoredPosition({0, 1234});  // as the menu restores its saved position
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Y(), 1234);
    ASSERT_EQ(reported.size(), 1u) << "one report for the frame that moved, none for the still one";
    EXPECT_NEAR(reported[0], 1 - 1234.0f / 2000, 1e-5);
    scroll.SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 2000, 1e-3);
    scroll.SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(Y(), 1500, 1e-3);
}

TEST_F(ScrollRectTest, ContentShorterThanTheViewRestsAtItsTop) {
    content.SetSizeDelta({0, 500});
    Frame();
    Vec2 at = Drag({540, 700}, {15, 300});
    EXPECT_GT(Y(), 0);
    EXPECT_LT(Y(), 300);
    backend.TouchUp(at);
    backend.RunFor(1, kStep);
    EXPECT_NEAR(Y(), 0, 1e-3);
}

TEST_F(ScrollRectTest, TheMaskClipsDrawingAndTouches) {
    // Tiles down the content: only those that reach into the view are drawn.
    for (int i = 0; i < 20; ++i)
        ImageElement(
            "Row",
            {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -400.0f - 300.0f * static_cast<float>(i)}, {300, 250}},
            &content.Object());
    Frame();
    const auto quads = canvas.GetDrawList().Quads();
    // The view's background, the tile, rows 0 to 2 (tops at canvas y 800, 500, 200); row 3 is below.
    ASSERT_EQ(quads.size(), 5u);
    for (std::size_t i = 1; i < quads.size(); ++i) {
        EXPECT_TRUE(quads[i].clip.active);
        EXPECT_EQ(quads[i].clip.x, 0);
        EXPECT_EQ(quads[i].clip.y, 200);
        EXPECT_EQ(quads[i].clip.width, 1080);
        EXPECT_EQ(quads[i].clip.height, 1000);
    }
    EXPECT_FALSE(quads[0].clip.active) << "the mask's own image is not clipped by it";

    // Row 2 spans canvas y -50..200: its part below the view catches no touch.
    EXPECT_EQ(events.Raycast({540, 150}), nullptr);
    mask.SetEnabled(false);
    EXPECT_NE(events.Raycast({540, 150}), nullptr);
}

// While the content glides, frames in which nothing else changed place the content alone and leave
// what lies far outside the view out of the draw list; everything below the content must still read,
// draw and catch touches exactly as a full layout has it.
TEST_F(ScrollRectTest, AGlidingContentDrawsReadsAndCatchesTouchesAsAFullLayoutHasIt) {
    std::vector<RectTransform*> elements{tile.Object().GetComponent<RectTransform>()};
    for (int i = 0; i < 30; ++i) {
        Image& row = ImageElement(
            "Row", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -400.0f - 90.0f * static_cast<float>(i)}, {300, 80}},
            &content.Object());
        elements.push_back(row.GetRectTransform());
        Image& badge = ImageElement("Badge", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {40, 40}}, &row.Object());
        elements.push_back(badge.GetRectTransform());
    }
    Frame();
    const auto glide = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            scroll.SetVelocity({0, 3000});
            Frame();
        }
    };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // Read far-off elements first: each must give its true place without a layout first.
        std::vector<UiRect> read;
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) read.push_back((*it)->ScreenRect());
        const auto quads = canvas.GetDrawList().Quads();
        const std::vector<UiQuad> drawn(quads.begin(), quads.end());
        Graphic* hit = events.Raycast({540, 700});

        RectTransform::MarkLayoutChanged();
        canvas.ForceLayout();
        const UiRect view{0, 200, 1080, 1000};
        std::size_t shown = 1;  // the view's background
        for (std::size_t i = 0; i < elements.size(); ++i) {
            RectTransform& e = *elements[elements.size() - 1 - i];
            EXPECT_EQ(read[i], e.ScreenRect()) << e.Object().Name() << " " << i;
            if (!e.ScreenRect().Overlaps(view)) continue;
            ASSERT_LT(shown, drawn.size());
            ++shown;
        }
        EXPECT_EQ(drawn.size(), shown) << "what reaches into the view, and nothing else";
        for (std::size_t q = 1; q < drawn.size(); ++q) {
            bool found = false;
            for (RectTransform* e : elements) found |= drawn[q].corners == e->ScreenCorners();
            EXPECT_TRUE(found) << "quad " << q << " where an element is";
        }
        Graphic* expected = nullptr;
        for (RectTransform* e : elements)
            if (e->ContainsScreenPoint({540, 700})) expected = e->Object().GetComponent<Image>();
        EXPECT_EQ(hit, expected);
    };
    glide(12);
    ASSERT_GT(Y(), 400) << "the content moved rows in that were out of the view";
    check("gliding");

    // A row moved through its Transform during the glide is taken in at the next frame.
    RectTransform& row = *elements[7];
    const float before = row.ScreenRect().x;
    const Vec3 local = row.GetTransform().LocalPosition();
    row.GetTransform().SetLocalPosition(local + Vec3(100, 0, 0));
    glide(1);
    EXPECT_FLOAT_EQ(row.ScreenRect().x, before + 100);
    glide(3);
    check("after a row moved");
}

}  // namespace
}  // namespace ts::test
