/*
 * Presses, releases, disables and re-enables one button with a fade of 0.1 seconds, then reads the
 * tint after frames of known length. Touches go in through the backend and take effect in the next
 * frame, which also advances the fade, so the expected tint is a blend by elapsed time over 0.1.
 * The click counter shows whether a press got through to the button.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Text.h"

namespace ts::test {
namespace {

class ButtonTest : public UiFixture {
protected:
    int clicks = 0;
    Button& button =
        ButtonElement("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 150}}, clicks);
    // Fetched from the button's object, so it has to be declared after the button.
    Image& image = *button.Object().GetComponent<Image>();
    const Vec2 centre{540, 960};

    ButtonTest() {
        button.normalColor = {1, 1, 1, 1};
        button.pressedColor = {0.2f, 0.4f, 0.6f, 1};
        button.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
        button.fadeDuration = 0.1f;
        // The green of 0.5 sets the image's own colour apart from its tint: the tint still reads
        // white, and only the drawn colour is the product of the two.
        image.color = {1, 0.5f, 1, 1};
        Frame(0.025f);
    }
    // Compares within a small tolerance, because a fade adds up rounded frame times and blends.
    void ExpectTint(const Color& expected) {
        const Color tint = image.CurrentTint();
        EXPECT_NEAR(tint.r, expected.r, 1e-5);
        EXPECT_NEAR(tint.g, expected.g, 1e-5);
        EXPECT_NEAR(tint.b, expected.b, 1e-5);
        EXPECT_NEAR(tint.a, expected.a, 1e-5);
    }
};

TEST_F(ButtonTest, TheTintFadesToThePressedColourAndBackOverTheFadeDuration) {
    ExpectTint({1, 1, 1, 1});
    backend.TouchDown(centre);
    const Color white{1, 1, 1, 1};
    for (int frame = 1; frame <= 4; ++frame) {
        Frame(0.025f);  // the first step lands in the frame of the press
        SCOPED_TRACE(frame);
        ExpectTint(Lerp(white, button.pressedColor, 0.25f * static_cast<float>(frame)));
    }
    EXPECT_FALSE(image.TintFading());
    // The draw list carries the image's colour times the tint.
    const Color drawn = canvas.GetDrawList().Quads().back().color;
    // Colour (1, 0.5, 1) times the pressed tint (0.2, 0.4, 0.6) gives (0.2, 0.2, 0.6).
    EXPECT_NEAR(drawn.r, 0.2f, 1e-5);
    EXPECT_NEAR(drawn.g, 0.2f, 1e-5);
    EXPECT_NEAR(drawn.b, 0.6f, 1e-5);

    backend.TouchUp(centre);
    Frame(0.05f);
    ExpectTint(Lerp(button.pressedColor, white, 0.5f));
    Frame(0.2f);  // a long frame ends the fade exactly
    ExpectTint(white);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AFadeTurnedBackMidwayStartsFromTheTintShownNow) {
    backend.TouchDown(centre);
    Frame(0.05f);  // halfway to pressed
    backend.TouchUp(centre);
    Frame(0.025f);  // a quarter of the way back, from halfway
    const Color white{1, 1, 1, 1};
    // Halfway is (0.6, 0.7, 0.8), and a quarter of the way back to white makes red 0.7. A fade
    // that started from the full pressed colour would show 0.4 instead.
    const Color half = Lerp(white, button.pressedColor, 0.5f);
    ExpectTint(Lerp(half, white, 0.25f));
}

TEST_F(ButtonTest, DisabledButtonsFadeToTheDisabledColourAndIgnorePresses) {
    button.colorMultiplier = 1;
    button.SetInteractable(false);
    // The state changes with the call itself; only the tint needs frames to catch up.
    EXPECT_EQ(button.CurrentState(), ButtonState::Disabled);
    Frame(0.05f);
    ExpectTint(Lerp({1, 1, 1, 1}, button.disabledColor, 0.5f));
    Frame(0.05f);
    ExpectTint(button.disabledColor);
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.CurrentState(), ButtonState::Disabled);
    button.Click();
    EXPECT_EQ(clicks, 0) << "code cannot click a disabled button either";

    button.SetInteractable(true);
    button.Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ATargetGraphicElsewhereIsTintedAndReEnablingShowsTheStateAtOnce) {
    Text& label = Element("Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &button.Object())
                      .Object()
                      .AddComponent<Text>();
    // The label is stretched over the whole button, so it must not catch the touch meant for the
    // button.
    label.raycastTarget = false;
    button.targetGraphic = &label;
    EXPECT_EQ(button.TargetGraphic(), &label);
    backend.TouchDown(centre);
    Frame(0.1f);
    EXPECT_EQ(label.CurrentTint(), button.pressedColor);
    EXPECT_EQ(image.CurrentTint(), (Color{1, 1, 1, 1})) << "only the target is tinted";
    backend.TouchUp(centre);
    Frame(0.025f);

    button.SetInteractable(false);
    // Switching the object off and on drops the fade. A fade still running would be only part of
    // the way after the 0.025 seconds that follow, yet the disabled colour is expected exactly.
    button.Object().SetActive(false);
    Frame(0.025f);
    button.Object().SetActive(true);
    Frame(0.025f);
    EXPECT_EQ(label.CurrentTint(), button.disabledColor) << "enabled again: no fade";
}

TEST_F(ButtonTest, ChildImagesCanFollowTheTintFrameByFrame) {
    // What a widget that recolours a button's children reads: the tint applied now, the state and
    // its colour.
    Graphic* target = button.TargetGraphic();
    ASSERT_EQ(target, &image);
    backend.TouchDown(centre);
    Frame(0.025f);
    EXPECT_EQ(button.CurrentState(), ButtonState::Pressed);
    // The state's colour is the fade's goal and is there in full at once, while the applied tint
    // is still on its way: red reads 0.8 after this frame and 0.6 after the next.
    EXPECT_EQ(button.StateColor(button.CurrentState()), button.pressedColor);
    const Color first = target->CurrentTint();
    Frame(0.025f);
    const Color second = target->CurrentTint();
    EXPECT_NE(first, second);
    EXPECT_LT(second.r, first.r);
}

}  // namespace
}  // namespace ts::test
