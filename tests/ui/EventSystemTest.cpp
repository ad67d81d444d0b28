#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace ts::test {
namespace {

// Two buttons stacked at the screen's centre, the later one on top.
class EventSystemTest : public UiFixture {
protected:
    int backClicks = 0;
    int frontClicks = 0;
    Button& back =
        ButtonElement("Back", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}}, backClicks);
    Button& front =
        ButtonElement("Front", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200}}, frontClicks);
    Image& frontImage = *front.Object().GetComponent<Image>();
    const Vec2 overlap{540, 960};   // under both
    const Vec2 backOnly{360, 960};  // only the back button
    const Vec2 nowhere{100, 100};
};

TEST_F(EventSystemTest, APressGoesToTheTopmostTargetAndNonRaycastImagesLetItThrough) {
    Tap(overlap);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);

    frontImage.raycastTarget = false;
    Tap(overlap);
    EXPECT_EQ(backClicks, 1) << "an image that catches no touches is passed through";
    EXPECT_EQ(frontClicks, 1);
    frontImage.raycastTarget = true;

    // A child image of the front button catches the press for it.
    Image& icon = ImageElement("Icon", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}}, &front.Object());
    const Vec2 onIcon = icon.GetRectTransform()->ScreenRect().Center();
    Tap(onIcon);
    EXPECT_EQ(frontClicks, 2);

    // A switched-off object neither draws nor catches touches.
    front.Object().SetActive(false);
    Tap(overlap);
    EXPECT_EQ(backClicks, 2);
    EXPECT_EQ(frontClicks, 2);
}

TEST_F(EventSystemTest, AnImageAboveWithoutAButtonSwallowsThePress) {
    // A full-screen panel (a fading curtain) blocks everything under it, even when invisible.
    Image& curtain = ImageElement("Curtain", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    curtain.color = {0, 0, 0, 0};
    Tap(overlap);
    Tap(backOnly);
    EXPECT_EQ(frontClicks + backClicks, 0);
    EXPECT_FALSE(Selected()) << "a swallowed press selects nothing: a swipe may still start";

    curtain.raycastTarget = false;
    Tap(backOnly);
    EXPECT_EQ(backClicks, 1);

    // Labels catch touches too unless told not to; labels in the 3D scene never do.
    Text& label =
        Element("Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).Object().AddComponent<Text>();
    EXPECT_EQ(events.Raycast(backOnly), &label);
    label.raycastTarget = false;
    WorldText& sign =
        Element("Sign", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).Object().AddComponent<WorldText>();
    EXPECT_TRUE(sign.raycastTarget);
    EXPECT_EQ(events.Raycast(backOnly), back.TargetGraphic());
}

TEST_F(EventSystemTest, AClickNeedsTheLiftOverTheButtonThatWasPressed) {
    // Lifted elsewhere: no click.
    backend.TouchDown(overlap);
    Frame();
    EXPECT_EQ(front.CurrentState(), ButtonState::Pressed);
    backend.TouchMove(nowhere);
    Frame();
    EXPECT_EQ(front.CurrentState(), ButtonState::Highlighted) << "held, slid off";
    backend.TouchUp(nowhere);
    Frame();
    EXPECT_EQ(frontClicks, 0);
    EXPECT_EQ(front.CurrentState(), ButtonState::Normal);

    // Slid off and back on: a click.
    backend.TouchDown(overlap);
    Frame();
    backend.TouchMove(nowhere);
    Frame();
    backend.TouchMove(overlap + Vec2(50, 0));
    Frame();
    EXPECT_EQ(front.CurrentState(), ButtonState::Pressed);
    backend.TouchUp(overlap + Vec2(50, 0));
    Frame();
    EXPECT_EQ(frontClicks, 1);

    // Pressed on the front, lifted over the back only: neither clicks.
    backend.TouchDown(overlap);
    Frame();
    backend.TouchMove(backOnly);
    Frame();
    backend.TouchUp(backOnly);
    Frame();
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);

    // A cancelled touch never clicks.
    backend.TouchDown(overlap);
    Frame();
    backend.TouchCancel(overlap);
    Frame();
    EXPECT_EQ(frontClicks, 1);
    EXPECT_FALSE(Selected());
}

TEST_F(EventSystemTest, TheSelectedElementIsReportedWhileThePressIsHeld) {
    backend.TouchDown(overlap);
    Frame();
    EXPECT_TRUE(Selected());
    EXPECT_EQ(events.CurrentSelected(), &front.Object());
    backend.TouchMove(nowhere);
    Frame();
    EXPECT_TRUE(Selected()) << "still held";
    backend.TouchUp(nowhere);
    Frame();
    EXPECT_FALSE(Selected()) << "cleared in the frame of the lift";
    EXPECT_EQ(events.CurrentSelected(), nullptr);

    backend.TouchDown(nowhere);
    Frame();
    EXPECT_FALSE(Selected()) << "nothing under the finger";
    backend.TouchUp(nowhere);
    Frame();

    // A button that is not interactable swallows the press without being selected or clicked.
    front.SetInteractable(false);
    Tap(overlap);
    EXPECT_EQ(frontClicks + backClicks, 0);
    backend.TouchDown(overlap);
    Frame();
    EXPECT_FALSE(Selected());
    backend.TouchUp(overlap);
    Frame();

    // Switching the event system off mid-press ends the press without a click.
    front.SetInteractable(true);
    backend.TouchDown(overlap);
    Frame();
    EXPECT_TRUE(Selected());
    events.SetEnabled(false);
    EXPECT_FALSE(Selected());
    EXPECT_EQ(front.CurrentState(), ButtonState::Normal);
}

TEST_F(EventSystemTest, AQuickReTapClicksTwice) {
    // The second press lands in the frame of the first lift (the mouse is always finger 0).
    backend.TouchDown(overlap);
    Frame();
    backend.TouchUp(overlap);
    backend.TouchDown(overlap);
    Frame();
    EXPECT_EQ(frontClicks, 1) << "the lift is seen first";
    Frame();
    EXPECT_TRUE(Selected()) << "then the new press";
    EXPECT_EQ(front.CurrentState(), ButtonState::Pressed);
    backend.TouchUp(overlap);
    Frame();
    EXPECT_EQ(frontClicks, 2);

    // From a button to the empty screen and back within frames.
    backend.TouchDown(overlap);
    Frame();
    backend.TouchUp(overlap);
    backend.TouchDown(nowhere);
    Frame();
    Frame();
    EXPECT_EQ(frontClicks, 3);
    EXPECT_FALSE(Selected()) << "the new press hit nothing";
    backend.TouchUp(nowhere);
    backend.TouchDown(backOnly);
    Frame();
    Frame();
    backend.TouchUp(backOnly);
    Frame();
    EXPECT_EQ(backClicks, 1);
}

TEST_F(EventSystemTest, OnlyTheFirstFingerIsFollowed) {
    backend.TouchDown(backOnly, 1);
    Frame();
    backend.TouchDown(overlap, 2);
    Frame();
    backend.TouchUp(overlap, 2);
    Frame();
    EXPECT_EQ(frontClicks, 0) << "a second finger does nothing";
    backend.TouchUp(backOnly, 1);
    Frame();
    EXPECT_EQ(backClicks, 1);
}

TEST_F(EventSystemTest, AClickHandlerMayChangeTheButtonsHandlers) {
    int later = 0;
    front.onClick.AddListener([&] {
        front.onClick.RemoveAllListeners();
        front.onClick.AddListener([&] { ++later; });
    });
    Tap(overlap);
    EXPECT_EQ(frontClicks, 1) << "every handler of the running click still runs";
    EXPECT_EQ(later, 0);
    Tap(overlap);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(later, 1);
}

}  // namespace
}  // namespace ts::test
