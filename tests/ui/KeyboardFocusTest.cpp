// The keyboard's way through the buttons: Tab and Shift+Tab in reading order over what a finger could
// press, Enter and Space pressing the focused one, the ring only once the keyboard is used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ScrollViewFixture.h"
#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace ts::test {
namespace {

// A top bar of three buttons (left to right: A, B, C, made in the order C, A, B), a wide button D
// below them and a switched-off E.
class KeyboardFocusTest : public UiFixture {
protected:
    // The counters stand ahead of the buttons because members are initialised in the order they
    // are declared, so each count is zero before its button is built.
    int clicksA = 0, clicksB = 0, clicksC = 0, clicksD = 0, clicksE = 0;
    Button& c = ButtonElement("C", {.position = {300, 700}, .size = {150, 150}}, clicksC);
    Button& a = ButtonElement("A", {.position = {-300, 700}, .size = {150, 150}}, clicksA);
    // B's centre lies 10 units below its neighbours' and it is 30 units shorter, so B covers y 630
    // to 750 where A and C cover 625 to 775. Sorting by the exact height alone would give A, C, B;
    // the expected order "ABCD" needs the three to count as one row.
    Button& b = ButtonElement("B", {.position = {0, 690}, .size = {150, 120}}, clicksB);
    Button& d = ButtonElement("D", {.position = {0, 0}, .size = {800, 200}}, clicksD);
    Button& e = ButtonElement("E", {.position = {0, -500}, .size = {200, 200}}, clicksE);

    KeyboardFocusTest() {
        e.Object().SetActive(false);
        Frame();
    }
    KeyboardFocus& Focus() { return *events.Focus(); }
    // Runs one frame for each key, so the effect of the key can be read on return and two calls
    // never share a frame.
    void Press(Key key) {
        backend.PressKey(key);
        Frame();
    }
    // Gives "-" when nothing is focused, so a failed comparison shows that case plainly.
    std::string FocusedName() {
        Button* f = Focus().Focused();
        return f ? f->Object().Name() : "-";
    }
    // Joins the one-letter names of the collected targets, so that a whole walk compares as one
    // string.
    std::string Order() {
        std::vector<KeyboardFocus::Target> targets;
        Focus().Collect(targets);
        std::string names;
        for (const auto& t : targets) names += t.button->Object().Name();
        return names;
    }
    // Draws a fresh frame first, so the count reflects the state after the last key or touch. It
    // counts only untextured quads in the dark colour; the light outline is left out.
    int RingQuads() {
        Frame();
        int dark = 0;
        for (const UiQuad& q : canvas.GetDrawList().Quads())
            if (q.kind == UiTextureKind::Plain && q.color == KeyboardFocus::kRingDark) ++dark;
        return dark;
    }
};

TEST_F(KeyboardFocusTest, TabAndShiftTabWalkTheButtonsInReadingOrderAndWrapAround) {
    EXPECT_EQ(Order(), "ABCD") << "rows from the top, each from the left; the switched-off one is left out";
    struct Step {
        Key key;
        const char* focused;
    };
    // The focus carries over from step to step: four Tabs reach D, the fifth wraps to A, Shift+Tab
    // wraps back to D and then goes to C, and the last Tab returns to D.
    const Step steps[] = {
        {Key::Tab, "A"}, {Key::Tab, "B"},     {Key::Tab, "C"},     {Key::Tab, "D"},
        {Key::Tab, "A"}, {Key::BackTab, "D"}, {Key::BackTab, "C"}, {Key::Tab, "D"},
    };
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(FocusedName(), step.focused) << "after " << (step.key == Key::Tab ? "Tab" : "Shift+Tab");
    }
}

TEST_F(KeyboardFocusTest, ShiftTabFromNoFocusTakesTheLast) {
    // With nothing focused there is no button to step back from, so the walk enters at its far
    // end: D in "ABCD".
    Press(Key::BackTab);
    EXPECT_EQ(FocusedName(), "D");
}

TEST_F(KeyboardFocusTest, EnterAndSpacePressTheFocusedButtonOnlyOnceTheRingShows) {
    Press(Key::Enter);
    Press(Key::Space);
    EXPECT_EQ(clicksA + clicksB + clicksC + clicksD, 0) << "no focus: the keys are left to the game";
    // Only Space can be checked here: Enter was pressed a frame earlier, and GetKeyDown tells of
    // the current frame.
    EXPECT_TRUE(InputOf(scene).GetKeyDown(Key::Space)) << "and stay in the frame for other readers";

    Press(Key::Tab);
    Press(Key::Enter);
    EXPECT_EQ(clicksA, 1);
    EXPECT_FALSE(InputOf(scene).GetKeyDown(Key::Enter)) << "the focus took the key from the frame";
    Press(Key::Tab);
    Press(Key::Space);
    EXPECT_EQ(clicksB, 1);

    // A touch hides the ring: Enter no longer presses, and the next Tab shows where the focus stood.
    Tap({100, 100});
    // The focus itself outlives the hidden ring. It stood on B, so the Tab below brings back B
    // instead of moving on to C.
    EXPECT_FALSE(Focus().RingShown());
    Press(Key::Enter);
    EXPECT_EQ(clicksB, 1);
    Press(Key::Tab);
    EXPECT_EQ(FocusedName(), "B");
    EXPECT_TRUE(Focus().RingShown());
}

TEST_F(KeyboardFocusTest, TheRingShowsOnlyWhileTheKeyboardLeadsAndAroundTheFocusedButton) {
    EXPECT_EQ(RingQuads(), 0) << "a player who never presses Tab sees no ring";
    Press(Key::Tab);
    EXPECT_EQ(RingQuads(), 4) << "four sides of the dark outline";
    // The ring's outer outline lies just outside the button, on every side.
    const UiRect button = a.Object().GetComponent<RectTransform>()->ScreenRect();
    // This start value is replaced by the first dark quad. If none were found, the bare button's
    // rectangle would remain and fail the check below, which expects a larger one.
    UiRect ring = button;
    bool first = true;
    for (const UiQuad& q : canvas.GetDrawList().Quads()) {
        if (q.color != KeyboardFocus::kRingDark) continue;
        const UiRect r = UiRect::Bounds(q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
        ring = first ? r : UiRect::FromMinMax(glm::min(ring.Min(), r.Min()), glm::max(ring.Max(), r.Max()));
        first = false;
    }
    // Each edge moves out by this width, so the expected size grows by twice as much. A starts at
    // x 165 and is 150 wide: the ring should start at 165 - width and be 150 + 2 * width wide.
    const float width = KeyboardFocus::kRingInner + KeyboardFocus::kRingOuter;  // one unit a pixel here
    ExpectRect(ring,
               {button.x - width, button.y - width, button.width + 2 * width, button.height + 2 * width},
               1.01f);
    Tap({100, 100});
    EXPECT_EQ(RingQuads(), 0) << "a touch hides it";
}

TEST_F(KeyboardFocusTest, WhatAFingerCannotPressCannotBeFocused) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
        const char* order;
    };
    // Declared outside the table because one lambda creates the curtain and another switches it
    // off; both reach it by reference.
    Image* curtain = nullptr;
    const Case cases[] = {
        {"not interactable", [&] { b.SetInteractable(false); }, [&] { b.SetInteractable(true); }, "ACD"},
        {"switched off", [&] { c.Object().SetActive(false); }, [&] { c.Object().SetActive(true); }, "ABD"},
        {"under a curtain",
         [&] {
             // Covers canvas x 40 to 1040 and y 760 to 1160, which takes in all of D (140 to 940,
             // 860 to 1060) but stays below the top bar, so only D drops out.
             curtain = &ImageElement("Curtain", {.position = {0, 0}, .size = {1000, 400}});
         },
         [&] { curtain->Object().SetActive(false); }, "ABC"},
        {"off the screen",
         [&] {
             d.Object().GetComponent<RectTransform>()->SetAnchoredPosition({0, 3000});
         },
         [&] {
             d.Object().GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
         },
         "ABC"},
    };
    // Every case starts from the full order, so the undo is checked too; a change left behind
    // would spoil the cases after it.
    for (const Case& k : cases) {
        k.change();
        Frame();
        EXPECT_EQ(Order(), k.order) << k.what;
        k.undo();
        Frame();
        EXPECT_EQ(Order(), "ABCD") << "after " << k.what;
    }
    // A focused button that goes (another screen) takes the focus and the ring with it.
    Press(Key::Tab);
    a.Object().SetActive(false);
    Frame();
    EXPECT_EQ(Focus().Focused(), nullptr);
    EXPECT_FALSE(Focus().RingShown());
    Press(Key::Enter);
    EXPECT_EQ(clicksA, 0);
}

TEST_F(KeyboardFocusTest, NamesComeFromTheNamerOrElseFromTheLabels) {
    SceneObject& label = scene.CreateObject("Label", &d.Object());
    label.AddComponent<RectTransform>();
    label.AddComponent<Text>().text = "Play\nnow";
    // The label sits on a child of D, and its line break becomes a space in the name. A has no
    // label, so its name is empty.
    EXPECT_EQ(KeyboardFocus::NameOf(d), "Play now");
    EXPECT_EQ(KeyboardFocus::NameOf(a), "");
    KeyboardFocus::SetNamer([](Button& button) { return button.Object().Name() == "A" ? "First" : ""; });
    EXPECT_EQ(KeyboardFocus::NameOf(a), "First");
    EXPECT_EQ(KeyboardFocus::NameOf(d), "Play now")
        << "an empty name from the namer falls back to the labels";
    // The namer is set on the class, not on one instance, so it would outlive this test and change
    // the names seen by others.
    KeyboardFocus::SetNamer(nullptr);
}

// Relative luminance of an sRGB colour: each channel is made linear, then weighted by how bright
// it looks. The weights add up to 1, so black gives 0 and white gives 1.
double Luminance(const Color& c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// Contrast ratio, the same whichever colour comes first. It runs from 1 for equal luminance to
// 1.05 / 0.05 = 21 for black against white.
double Contrast(const Color& a, const Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(KeyboardFocusRing, OneOfItsOutlinesStandsOutOnAnyBackground) {
    // Black to white in steps, and the game's own backgrounds: the day and night screens, the Next
    // button's blue, the orange of a question mark.
    std::vector<Color> backgrounds;
    for (int step = 0; step <= 20; ++step) {
        const float v = static_cast<float>(step) / 20;
        backgrounds.push_back({v, v, v, 1});
    }
    for (const Color c :
         {Color{0.91f, 0.93f, 0.97f, 1}, Color{0.08f, 0.11f, 0.19f, 1}, Color{0.2f, 0.36f, 0.86f, 1},
          Color{1, 0.66f, 0.22f, 1}, Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}})
        backgrounds.push_back(c);
    // The hardest background lies between the two outlines, where both contrasts are equal and
    // each is the square root of the outlines' contrast with each other. Pure black and white give
    // about 4.58 there, so 4.5 leaves little room to soften either ring colour.
    for (const Color& back : backgrounds) {
        const double best =
            std::max(Contrast(KeyboardFocus::kRingDark, back), Contrast(KeyboardFocus::kRingLight, back));
        EXPECT_GE(best, 4.5) << back.r << " " << back.g << " " << back.b;
    }
    EXPECT_GE(Contrast(KeyboardFocus::kRingDark, KeyboardFocus::kRingLight), 15)
        << "and the two against each other";
}

// A list of twelve tiles in a masked scroll view four tiles high: tiles scrolled out of sight are
// still reachable, and focusing one scrolls it into view.
class KeyboardFocusListTest : public ScrollViewFixture {
protected:
    // All tiles share this counter, so a total of 1 also shows that no second tile was clicked.
    int clicks = 0;
    std::vector<Button*> tiles;

    KeyboardFocusListTest() {
        scroll.inertia = false;
        // Tile i has its top 250 * i + 25 units below the content's top. Tile 3 ends at 975,
        // inside a view 1000 high, while tile 9 covers 2275 to 2475 and needs scrolling.
        for (int i = 0; i < 12; ++i)
            tiles.push_back(
                &ButtonElement("Tile" + std::to_string(i),
                               {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -250.0f * i - 25}, {200, 200}}, clicks,
                               &content.Object()));
        Frame();
    }
    // Asks for the tile's full height inside the viewport, with half a pixel of slack at either
    // end; the horizontal position is not looked at.
    bool InView(Button& tile) {
        const UiRect port = viewport.ScreenRect();
        const UiRect r = tile.Object().GetComponent<RectTransform>()->ScreenRect();
        return r.y >= port.y - 0.5f && r.y + r.height <= port.y + port.height + 0.5f;
    }
};

TEST_F(KeyboardFocusListTest, TilesOutOfSightAreReachableAndComeIntoViewWhenFocused) {
    std::vector<KeyboardFocus::Target> targets;
    events.Focus()->Collect(targets);
    EXPECT_EQ(targets.size(), 12u);
    EXPECT_FALSE(InView(*tiles[9]));
    // The first Tab focuses tile 0, so ten of them reach tile 9.
    for (int i = 0; i < 10; ++i) {
        backend.PressKey(Key::Tab);
        Frame();
    }
    EXPECT_EQ(events.Focus()->Focused(), tiles[9]);
    // One more frame passes before the tile's place is read, so the scroll need not be finished in
    // the frame of the key.
    Frame();
    EXPECT_TRUE(InView(*tiles[9])) << "the list scrolled the focused tile into view";
    backend.PressKey(Key::BackTab);
    // The focus now stands on tile 8. Neither these idle frames nor Home may move it, or the eight
    // Shift+Tabs below would not end on tile 0.
    for (int i = 0; i < 10; ++i) Frame();
    backend.PressKey(Key::Home);  // a key the focus leaves alone
    Frame();
    for (int i = 0; i < 8; ++i) {
        backend.PressKey(Key::BackTab);
        Frame();
    }
    EXPECT_EQ(events.Focus()->Focused(), tiles[0]);
    EXPECT_TRUE(InView(*tiles[0])) << "and back up";
    backend.PressKey(Key::Enter);
    Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ts::test
