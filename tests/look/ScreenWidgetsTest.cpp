// The small screen widgets: pad values on wide screens, button children that follow the button's
// state tint, and the frames-per-second label.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "look/ButtonChildsColor.h"
#include "look/FPS.h"
#include "look/iPadToChange.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ts {
namespace {

// Three widgets run in small scenes of their own and are judged by what they leave behind after
// RunFrame. Adapt and FpsLabel each build a scene, play its frames and return plain values, as the
// scene is gone when they return. The iPadToChange tests vary the screen size and the enabled
// parts, the ButtonChildsColor tests move the tint of the button's image, and the FPS test drives
// a clock of its own. Fields and screen size are set before the first frame, because the
// components read them when they start in it.
struct Layout {
    Vec2 anchorMin, anchorMax;
    float aspect;
};

// Starts one iPadToChange with pad anchors and aspect on a `width` x `height` screen.
Layout Adapt(int width, int height, float threshold, bool anchorX, bool anchorY, bool aspect) {
    Scene scene(1);
    InputOf(scene).SetScreen(width, height, 0);
    SceneObject& object = scene.CreateObject("Element");
    RectTransform& rect = object.AddComponent<RectTransform>();
    // These anchors and the aspect of 3 differ from both the normal and the pad values, so a part
    // left alone can be told from one that was written.
    rect.SetAnchors({0.3f, 0.4f}, {0.6f, 0.7f});
    AspectRatioFitter& fitter = object.AddComponent<AspectRatioFitter>();
    fitter.SetAspectRatio(3);
    iPadToChange& change = object.AddComponent<iPadToChange>();
    change.ScreenAspect = threshold;
    change.EnableAnchorX = anchorX;
    // In each pair x is the minimum anchor and y the maximum: PadAnchorX {0.1, 0.9} ends up as
    // anchorMin.x 0.1 and anchorMax.x 0.9.
    change.NormalAnchorX = {0, 1};
    change.PadAnchorX = {0.1f, 0.9f};
    change.EnableAnchorY = anchorY;
    change.NormalAnchorY = {0.05f, 0.95f};
    change.PadAnchorY = {0.2f, 0.8f};
    change.EnableAspect = aspect;
    change.NormalAspect = 1;
    change.PadAspect = 1.5f;
    scene.RunFrame(1.0f / 60);
    // A 1080 x 1920 phone becomes 1920 x 1080, a ratio of about 1.78 that is over the threshold of
    // 0.7. A component that looked again would switch to the pad values here.
    InputOf(scene).SetScreen(height, width, 0);
    scene.RunFrame(1.0f / 60);  // a later turn of the screen changes nothing
    return {rect.AnchorMin(), rect.AnchorMax(), fitter.AspectRatio()};
}

// The width divided by the height must be greater than the threshold to count as wide: 1536 / 2048
// = 0.75 passes 0.7 but not 0.75. That ratio is exact in binary, so the equal case really is
// equal. Held sideways, a phone counts as wide too.
TEST(iPadToChangeTest, WideScreensGetThePadValuesOnce) {
    const struct {
        const char* what;
        int width, height;
        float threshold;
        bool pad;
    } cases[] = {
        {"a phone 1080 x 1920 (0.5625)", 1080, 1920, 0.7f, false},
        {"a tablet 1536 x 2048 (0.75)", 1536, 2048, 0.7f, true},
        {"a ratio equal to the threshold counts as normal", 1536, 2048, 0.75f, false},
        {"a phone on its side", 1920, 1080, 0.7f, true},
        {"a tablet on its side", 2048, 1536, 0.7f, true},
    };
    for (const auto& c : cases) {
        const Layout layout = Adapt(c.width, c.height, c.threshold, true, true, true);
        const Vec2 x = c.pad ? Vec2{0.1f, 0.9f} : Vec2{0, 1};
        const Vec2 y = c.pad ? Vec2{0.2f, 0.8f} : Vec2{0.05f, 0.95f};
        EXPECT_FLOAT_EQ(layout.anchorMin.x, x.x) << c.what;
        EXPECT_FLOAT_EQ(layout.anchorMax.x, x.y) << c.what;
        EXPECT_FLOAT_EQ(layout.anchorMin.y, y.x) << c.what;
        EXPECT_FLOAT_EQ(layout.anchorMax.y, y.y) << c.what;
        EXPECT_FLOAT_EQ(layout.aspect, c.pad ? 1.5f : 1.0f) << c.what;
    }
}

// With a size of 0 x 0 there is no ratio to compare, so neither the normal nor the pad values are
// applied, even with every part enabled.
TEST(iPadToChangeTest, WithoutAKnownScreenTheScenesLayoutStays) {
    const Layout layout = Adapt(0, 0, 0.7f, true, true, true);
    EXPECT_FLOAT_EQ(layout.anchorMin.x, 0.3f);
    EXPECT_FLOAT_EQ(layout.anchorMin.y, 0.4f);
    EXPECT_FLOAT_EQ(layout.anchorMax.x, 0.6f);
    EXPECT_FLOAT_EQ(layout.anchorMax.y, 0.7f);
    EXPECT_FLOAT_EQ(layout.aspect, 3);
}

// The screen is a tablet's, so an enabled part takes its pad value and a disabled one keeps the
// scene's, not the normal value.
TEST(iPadToChangeTest, OnlyTheEnabledPartsChange) {
    const Layout none = Adapt(1536, 2048, 0.7f, false, false, false);
    EXPECT_FLOAT_EQ(none.anchorMin.x, 0.3f);
    EXPECT_FLOAT_EQ(none.anchorMin.y, 0.4f);
    EXPECT_FLOAT_EQ(none.anchorMax.x, 0.6f);
    EXPECT_FLOAT_EQ(none.anchorMax.y, 0.7f);
    EXPECT_FLOAT_EQ(none.aspect, 3);

    const Layout onlyX = Adapt(1536, 2048, 0.7f, true, false, false);
    EXPECT_FLOAT_EQ(onlyX.anchorMin.x, 0.1f);
    EXPECT_FLOAT_EQ(onlyX.anchorMax.x, 0.9f);
    EXPECT_FLOAT_EQ(onlyX.anchorMin.y, 0.4f) << "the y parts stay";
    EXPECT_FLOAT_EQ(onlyX.anchorMax.y, 0.7f);
    EXPECT_FLOAT_EQ(onlyX.aspect, 3);

    const Layout onlyY = Adapt(1536, 2048, 0.7f, false, true, false);
    EXPECT_FLOAT_EQ(onlyY.anchorMin.x, 0.3f) << "the x parts stay";
    EXPECT_FLOAT_EQ(onlyY.anchorMin.y, 0.2f);
    EXPECT_FLOAT_EQ(onlyY.anchorMax.y, 0.8f);
}

TEST(ButtonChildsColorTest, ChildrenFollowTheButtonsStateTint) {
    Singletons::ResetAll();
    Scene scene(1);
    SceneObject& buttonObject = scene.CreateObject("Button");
    Image& face = buttonObject.AddComponent<Image>();
    face.color = {1, 1, 1, 1};
    Image& icon = scene.CreateObject("Icon", &buttonObject).AddComponent<Image>();
    Image& label = scene.CreateObject("Label", &buttonObject).AddComponent<Image>();
    // Unlike the white face, so that the copy made at the start is visible.
    icon.color = label.color = {0.1f, 0.2f, 0.3f, 1};
    ButtonChildsColor& follow = buttonObject.AddComponent<ButtonChildsColor>();
    // The empty entry stands between the two images, so `label` is coloured only if the loop goes
    // on past it.
    follow.childsImages = {Ref<Image>(&icon), Ref<Image>(nullptr), Ref<Image>(&label)};
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(icon.color, (Color{1, 1, 1, 1})) << "the image's colour is copied when it starts";
    EXPECT_EQ(label.color, (Color{1, 1, 1, 1})) << "an empty entry is skipped";

    const Color grey{0.5f, 0.5f, 0.5f, 1};
    // A duration of 0 sets the tint at once, so a single frame is enough to pass it on.
    face.CrossFadeTint(grey, 0);
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(icon.color, grey);
    EXPECT_EQ(label.color, grey);

    // Painted by hand as a marker: it stays black for as long as the component writes nothing.
    icon.color = {0, 0, 0, 1};
    // The blue channels differ by 5e-6, whose square is 2.5e-11. As floats they are still unequal,
    // so an exact comparison would see a change and paint over the marker.
    face.CrossFadeTint({0.5f, 0.5f, 0.5f + 5e-6f, 1}, 0);  // a difference of 2.5e-11: no change
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(icon.color, (Color{0, 0, 0, 1})) << "nothing is written when the tint has not changed";

    face.CrossFadeTint({1, 1, 1, 1}, 0);
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(icon.color, (Color{1, 1, 1, 1})) << "the tint returns, so do the children";
    EXPECT_EQ(label.color, (Color{1, 1, 1, 1}));
}

// Only the listed children follow: an image under the button left off the list, and the button's own
// image, keep their colours through a tint.
TEST(ButtonChildsColorTest, AnEmptyListColoursNothing) {
    Scene scene(1);
    SceneObject& buttonObject = scene.CreateObject("Button");
    Image& face = buttonObject.AddComponent<Image>();
    Image& unlisted = scene.CreateObject("Icon", &buttonObject).AddComponent<Image>();
    unlisted.color = {0.1f, 0.2f, 0.3f, 1};
    buttonObject.AddComponent<ButtonChildsColor>();
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(unlisted.color, (Color{0.1f, 0.2f, 0.3f, 1})) << "not when it starts";
    face.CrossFadeTint({0.5f, 0.5f, 0.5f, 1}, 0);
    scene.RunFrame(1.0f / 60);
    // CrossFadeTint moves the tint and leaves `color` as it is, which is why a child following the
    // state cannot simply be given the face's colour each frame.
    EXPECT_EQ(face.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(unlisted.color, (Color{0.1f, 0.2f, 0.3f, 1})) << "nor when the tint changes";
}

// The label after `frames` frames at `framesPerSecond` of real time each.
std::string FpsLabel(double framesPerSecond, int frames) {
    double now = 0;
    // The scene asks this function for real time. It holds `now` by reference, so `now` is
    // declared first and outlives the scene, and the loop below moves the clock by assigning to
    // it.
    Scene scene(1, [&now] { return now; });
    SceneObject& object = scene.CreateObject("FPS");
    Text& text = object.AddComponent<Text>();
    text.text = "scene text";
    object.AddComponent<FPS>();
    // Frames of 1/64 s of frame time, so that the one-second period is exactly 64 frames, each taking
    // 1 / framesPerSecond of real time.
    for (int i = 0; i < frames; ++i) {
        // The clock is set before the frame that reads it. At an infinite rate i / framesPerSecond
        // is 0 for each frame, which gives a clock that stands still.
        now = i / framesPerSecond;
        // 1/64 is exact in binary, so 64 of them add up to 1 without rounding.
        scene.RunFrame(1.0f / 64);
    }
    return text.text;
}

// Frame time decides when the label is written, real time decides what it says: 64 frames at 60 a
// second take 64/60 s, and 64 / (64/60) = 60. So 70 frames pass the end of one period but not of a
// second, and 30 frames reach none and leave the scene's words.
TEST(FPSTest, ShowsTheRoundedFrameRateOfEachSecond) {
    const struct {
        const char* what;
        double rate;
        int frames;
        const char* label;
    } cases[] = {
        {"nothing of its own during the first second", 60, 30, "scene text"},
        {"60 frames in one second", 60, 70, "FPS: 60"},
        {"a half goes to the even neighbour: 59.5", 59.5, 70, "FPS: 60"},
        {"and 60.5", 60.5, 70, "FPS: 60"},
        {"30 frames a second", 30, 70, "FPS: 30"},
        {"64 frames in exactly one second", 64, 70, "FPS: 64"},
        {"a real clock that stands still: no rate, not a division by nothing",
         std::numeric_limits<double>::infinity(), 70, "FPS: 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FpsLabel(c.rate, c.frames), c.label) << c.what;
}

}  // namespace
}  // namespace ts
