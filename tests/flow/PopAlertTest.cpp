// The toast-like message of the menu.
#include <gtest/gtest.h>

#include "flow/FlowPartsKit.h"
#include "flow/PopAlert.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ts::flowtest {
namespace {

// Shows messages through a PopAlert and compares the alphas of text and background with the curve
// after each frame. MakeAlert has to come first in a test: it sets the pointers the checks use,
// gives both graphics their designer colours and then runs the frame in which the alert starts.
// The colours must be in place before that frame, because it makes both graphics invisible while
// their designer alphas still scale every later showing. ExpectVisibility holds that rule for all
// tests.
constexpr Color kTextColor{1, 0.9f, 0.8f, 0.5f};  // designer alphas below 1 scale the whole showing
constexpr Color kBackColor{0.1f, 0.2f, 0.3f, 0.8f};

class Pop : public FlowFixture {
protected:
    // Up from 0 to 1 in a quarter second, down to 0 at one second.
    static AnimationCurve UpAndDown() {
        // The slopes make both parts straight lines: 1 / 0.25 = 4 going up and -1 / 0.75 = -4/3
        // coming down. At 0.5 s the value is 1 - 0.25 × 4/3 = 2/3.
        return AnimationCurve({{0, 0, 4, 4}, {0.25f, 1, 4, -4.0f / 3}, {1, 0, -4.0f / 3, -4.0f / 3}});
    }

    PopAlert& MakeAlert(AnimationCurve curve) {
        SceneObject& object = scene.CreateObject("Alert");
        back = &object.AddComponent<Image>();
        back->color = kBackColor;
        text = &scene.CreateObject("Message", &object).AddComponent<Text>();
        text->color = kTextColor;
        alert = &object.AddComponent<PopAlert>();
        alert->TextView = text;
        alert->animationCurve = std::move(curve);
        scene.RunFrame(1.0f / 60);  // starts
        return *alert;
    }
    // The alert as it should look at visibility v.
    void ExpectVisibility(float v) {
        EXPECT_FLOAT_EQ(text->color.a, v * kTextColor.a);
        EXPECT_FLOAT_EQ(back->color.a, v * kBackColor.a);
        // Alpha is set to 0 on both sides, so this compares red, green and blue alone.
        EXPECT_EQ((Color{text->color.r, text->color.g, text->color.b, 0}),
                  (Color{kTextColor.r, kTextColor.g, kTextColor.b, 0}));
        EXPECT_EQ((Color{back->color.r, back->color.g, back->color.b, 0}),
                  (Color{kBackColor.r, kBackColor.g, kBackColor.b, 0}));
    }

    Image* back = nullptr;
    Text* text = nullptr;
    PopAlert* alert = nullptr;
};

TEST_F(Pop, IsInvisibleFromItsStartThenFollowsTheCurveTimesTheDesignersAlpha) {
    const AnimationCurve curve = UpAndDown();
    MakeAlert(curve);
    ExpectVisibility(0);

    alert->ShowPop("Solve 3 more");
    EXPECT_EQ(text->text, "Solve 3 more") << "the text at once";
    ExpectVisibility(0);
    EXPECT_TRUE(scene.WantsFrames()) << "a showing asks for frames";

    // At frame 2 the curve gives 2/3, so the text's alpha must be 2/3 × 0.5 = 1/3.
    for (int frame = 1; frame <= 4; ++frame) {
        scene.RunFrame(0.25f);
        SCOPED_TRACE(frame);
        ExpectVisibility(curve.Evaluate(0.25f * frame));
    }
    EXPECT_FLOAT_EQ(back->color.a, 0) << "a curve that ends at 0 leaves the alert invisible";
    scene.RunFrame(0.25f);
    ExpectVisibility(0);
}

TEST_F(Pop, ASecondShowingReplacesTheTextAndRestartsTheCurve) {
    const AnimationCurve curve = UpAndDown();
    MakeAlert(curve);
    alert->ShowPop("first");
    Frames(2, 0.25f);
    alert->ShowPop("second");
    EXPECT_EQ(text->text, "second");
    // 0.25 s after the second call the curve is at its peak; counted from the first call it would
    // be at 0.75 s and nearly gone.
    scene.RunFrame(0.25f);
    ExpectVisibility(curve.Evaluate(0.25f));
    Frames(3, 0.25f);
    ExpectVisibility(0);
}

TEST_F(Pop, ACurveEndingAtTimeZeroNeverShows) {
    MakeAlert(AnimationCurve({{0, 1}}));
    alert->ShowPop("never seen");
    Frames(3, 0.25f);
    ExpectVisibility(0);
}

}  // namespace
}  // namespace ts::flowtest
