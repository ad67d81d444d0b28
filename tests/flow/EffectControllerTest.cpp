// The completion effect: the finished picture grows and fades while a designer effect object shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/EffectController.h"
#include "flow/FlowPartsKit.h"
#include "platform/graphics/Texture.h"
#include "platform/ui/Image.h"

namespace ts::flowtest {
namespace {

// Drives an EffectController frame by frame and checks the picture it scales and fades and the
// object it shows beside it. The fixture links the three scene objects; a test then calls
// SetTextureEffectComplete, which requests a picture and hides it, next ShowCompletePuzzle, which
// applies the curves' first values at once, and then runs frames of a chosen length. The two parts
// end separately: the picture goes off when both curves have run out, the effect object after
// TimeFX.
constexpr Color kPictureColor{0.3f, 0.6f, 0.9f, 1};

class Effect : public FlowFixture {
protected:
    // The pictures differ in width, 4 against 3, so the width tells which one is loaded; each
    // needs width * height * 4 bytes. The effect object starts switched off, so finding it on
    // later is the effect's doing.
    Effect() {
        WritePicture(5, 4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 200));
        WritePicture(6, 3, 3, std::vector<std::uint8_t>(3 * 3 * 4, 100));
        image.color = kPictureColor;
        effect.CompleteEffectImage = &image;
        effect.CompletePuzzleFX = &fx;
        fx.SetActive(false);
        scene.RunFrame(1.0f / 60);
    }
    bool PictureOn() const { return image.Object().ActiveSelf(); }
    // Reads x alone; the test of the default curves compares the whole vector once, at the end of
    // a showing.
    float Scale() const { return image.GetTransform().LocalScale().x; }

    // These initialisers use the base class's `scene`, which is built before them, and they run
    // before the constructor's body, which links the three.
    EffectController& effect = scene.CreateObject("Effect").AddComponent<EffectController>();
    Image& image = scene.CreateObject("Picture").AddComponent<Image>();
    SceneObject& fx = scene.CreateObject("Confetti");
};

TEST_F(Effect, PreparingLoadsThePictureKeepingItsAspectAndHidesIt) {
    // Switched on first, so that the hiding below can be seen.
    image.Object().SetActive(true);
    effect.SetTextureEffectComplete(5);
    ASSERT_TRUE(image.sprite && image.sprite->texture);
    EXPECT_EQ(image.sprite->texture->Width(), 4);
    EXPECT_EQ(image.sprite->texture->Height(), 2);
    EXPECT_TRUE(image.preserveAspect);
    EXPECT_FALSE(PictureOn());

    // The next puzzle replaces it, also halfway through a showing; a missing picture leaves none.
    effect.ShowCompletePuzzle();
    scene.RunFrame(0.25f);
    effect.SetTextureEffectComplete(6);
    EXPECT_FALSE(PictureOn());
    EXPECT_EQ(image.sprite->texture->Width(), 3);
    // No picture 99 was written, and the sprite must become empty rather than stay picture 6.
    effect.SetTextureEffectComplete(99);
    EXPECT_FALSE(image.sprite);
    effect.ShowCompletePuzzle();
    scene.RunFrame(0.25f);
    EXPECT_TRUE(PictureOn()) << "the animation runs all the same";
    // The interrupted showing had also run 0.25 s; a scale of 0.25 and not 0.5 shows that the new
    // one began at zero.
    EXPECT_FLOAT_EQ(Scale(), 0.25f);
}

TEST_F(Effect, APictureStillDecodingIsNotWaitedForAndIsThereWhenTheEffectShows) {
    // Decodes of pictures 5 and 6 that no worker may start (held, as a start holds them): only a load
    // that waits can make them.
    Resources& resources = Resources::Shared();
    // The hold must come before the two requests, or a worker could start on them at once.
    resources.HoldAsyncLoads();
    const auto five = resources.LoadSpriteAsync("Textures/5");
    const auto six = resources.LoadSpriteAsync("Textures/6");
    effect.SetTextureEffectComplete(5);
    EXPECT_FALSE(image.sprite) << "not waited for";
    // Still decoding after the call, and the frame below doesn't wait for it either;
    // ShowCompletePuzzle is the step that does.
    EXPECT_TRUE(resources.Decoding("Textures/5"));
    scene.RunFrame(1.0f / 60);
    EXPECT_FALSE(image.sprite);
    effect.ShowCompletePuzzle();
    ASSERT_TRUE(image.sprite && image.sprite->texture) << "taken, waiting, before it shows";
    EXPECT_EQ(image.sprite->texture->Width(), 4);
    EXPECT_TRUE(PictureOn());
    ASSERT_TRUE(five->Done());
    EXPECT_EQ(five->Result(), image.sprite) << "the one decode";

    // Decoded on a worker before the effect shows: the next Update takes it.
    effect.SetTextureEffectComplete(6);
    EXPECT_FALSE(image.sprite);
    // Released before the wait, so that a worker may do the decode. Resources is shared, so the
    // hold mustn't outlast the test either.
    resources.ReleaseAsyncLoads();
    six->Wait();
    scene.RunFrame(1.0f / 60);
    ASSERT_TRUE(image.sprite && image.sprite->texture);
    EXPECT_EQ(image.sprite->texture->Width(), 3);
}

TEST_F(Effect, WithTheDefaultCurvesGrowsFromZeroToOneAndFadesOutGoingOffWhenBothEnd) {
    for (const float step : {0.25f, 0.1f, 1.0f / 60}) {
        SCOPED_TRACE("step " + std::to_string(step));
        effect.SetTextureEffectComplete(5);
        effect.ShowCompletePuzzle();
        EXPECT_TRUE(PictureOn());
        EXPECT_EQ(Scale(), 0.0f) << "the curves' values at time 0 at once";
        // From the second round on, the showing before left the alpha at 0, so this also proves
        // that it is put back to 1.
        EXPECT_EQ(image.color, kPictureColor);
        EXPECT_TRUE(scene.WantsFrames());

        // Added up in float and in the same order as the effect does, so both reach 1 in the same
        // frame. With steps of 0.25 that is the fourth; after the first the scale is 0.25 and the
        // alpha 0.75.
        float run = 0;  // the effect's own sum of frame times
        int frames = 0;
        while (run < 1) {
            ASSERT_LT(++frames, 1000);
            scene.RunFrame(step);
            run += step;
            // In the frame that reaches 1 the picture is already off, so the checks for a running
            // effect no longer apply.
            if (run >= 1) break;
            ASSERT_TRUE(PictureOn()) << "frame " << frames;
            EXPECT_NEAR(Scale(), run, 1e-5);
            EXPECT_NEAR(image.color.a, 1 - run, 1e-5);
        }
        EXPECT_FALSE(PictureOn()) << "off in the frame in which both reach 1, frame " << frames;
        EXPECT_EQ(image.GetTransform().LocalScale(), Vec3(1, 1, 1));
        EXPECT_EQ(image.color, (Color{kPictureColor.r, kPictureColor.g, kPictureColor.b, 0}))
            << "only the alpha follows the fade";
    }
}

TEST_F(Effect, AScaleCurveThatEndsFirstHoldsItsLastScaleWhileTheFadeGoesOn) {
    // Scale runs from 0 to 2 in half a second, while the default fade takes a whole one. At 0.5 s
    // they read 2 and 0.5, at 0.75 s 2 and 0.25, and at 1 s the picture goes off.
    effect.CurveImageScale = AnimationCurve::Linear(0, 0, 0.5f, 2);
    effect.SetTextureEffectComplete(5);
    effect.ShowCompletePuzzle();
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(Scale(), 2);
    EXPECT_FLOAT_EQ(image.color.a, 0.5f);
    scene.RunFrame(0.25f);
    EXPECT_TRUE(PictureOn());
    EXPECT_FLOAT_EQ(Scale(), 2);
    EXPECT_FLOAT_EQ(image.color.a, 0.25f);
    scene.RunFrame(0.25f);
    EXPECT_FALSE(PictureOn()) << "off once the fade has run out too";
}

TEST_F(Effect, CurvesEndingAtZeroAreNeverSeenWhileTheEffectObjectShowsItsTime) {
    // A single key at time 0 gives each curve no length, so both have ended before the first
    // frame. The effect object's time doesn't depend on them: still on at 0.25 s, off at 0.5 s.
    effect.CurveImageScale = AnimationCurve({{0, 3}});
    effect.CurveImageFade = AnimationCurve({{0, 0.5f}});
    effect.TimeFX = 0.5f;
    effect.SetTextureEffectComplete(5);
    effect.ShowCompletePuzzle();
    EXPECT_FALSE(PictureOn()) << "switched off within the call";
    EXPECT_TRUE(fx.ActiveSelf());
    scene.RunFrame(0.25f);
    EXPECT_TRUE(fx.ActiveSelf());
    scene.RunFrame(0.25f);
    EXPECT_FALSE(fx.ActiveSelf()) << "after TimeFX";
}

TEST_F(Effect, AnEffectTimeOfZeroSwitchesTheObjectOffOneFrameLater) {
    effect.SetTextureEffectComplete(5);
    effect.ShowCompletePuzzle();
    EXPECT_TRUE(fx.ActiveSelf());
    scene.RunFrame(1.0f / 60);
    EXPECT_FALSE(fx.ActiveSelf());
}

TEST_F(Effect, ASecondShowingWithinTheEffectTimeEndsWithTheFirstRoutine) {
    effect.TimeFX = 1;
    effect.SetTextureEffectComplete(5);
    effect.ShowCompletePuzzle();
    Frames(2, 0.25f);
    effect.ShowCompletePuzzle();
    Frames(2, 0.25f);
    // The first showing's wait began at 0 and ends at 1 s, although the second showing, begun at
    // 0.5 s, would last until 1.5 s by its own count.
    EXPECT_FALSE(fx.ActiveSelf()) << "the first wait ended";
    EXPECT_TRUE(PictureOn()) << "the picture restarted with the second showing";
    // Half a second since the second showing; counted from the first, the scale would have reached
    // 1.
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
}

}  // namespace
}  // namespace ts::flowtest
