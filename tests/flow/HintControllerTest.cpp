// The hint: a one-colour silhouette of the opaque area of the puzzle's picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flow/FlowPartsKit.h"
#include "flow/HintController.h"
#include "platform/graphics/Texture.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ts::flowtest {
namespace {

// Checks the hint by writing small pictures into the scratch assets folder, passing their number
// to SetImage and reading the bytes of the texture that ends up in the image's sprite. The fixture
// puts one image on a canvas and starts it hidden, which matters because a hidden hint may put off
// its build while the picture is still decoding. Show, or a frame after the decode, then completes
// it. The remaining tests cover the alpha threshold, the sprite's geometry, visibility and the
// release of replaced textures.
constexpr Color kHintColor{0.2f, 0.4f, 0.6f, 0.5f};
using Pixels = std::vector<std::uint8_t>;
const Pixels kInside{51, 102, 153, 128};  // kHintColor in bytes: 127.5 rounds up
const Pixels kOutside{0, 0, 0, 0};

// width × height pixels of one colour.
Pixels Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Pixels p;
    for (int i = 0; i < width * height; ++i) p.insert(p.end(), {r, g, b, a});
    return p;
}

// The rule pixel by pixel, as written: columns, then rows within each column; read the source's
// colour, write ImageColor where its alpha is above 0.65, else transparent black.
Texture ByPixel(const Texture& source, const Color& color) {
    // Expected bytes come out of SetPixel's own conversion from float to byte, so the silhouette
    // has to match its rounding and clamping too.
    Texture made(source.Width(), source.Height());
    for (int x = 0; x < source.Width(); ++x)
        for (int y = 0; y < source.Height(); ++y)
            made.SetPixel(x, y, source.GetPixel(x, y).a > 0.65f ? color : Color{0, 0, 0, 0});
    return made;
}

// The members below initialise in declaration order, each from the one before it, and the scene
// they use belongs to the base class, so it exists first. Keep that order when adding objects.
class Hint : public FlowFixture {
protected:
    Hint() {
        hintObject.AddComponent<RectTransform>().SetSizeDelta({50, 50});
        hints.HintImage = &image;
        hints.ImageColor = kHintColor;
        hintObject.SetActive(false);
    }
    // Needs a sprite, so call SetImage first. SetImage replaces the sprite, so fetch the reference
    // again after each call instead of keeping it.
    const Texture& Silhouette() const { return *image.sprite->texture; }
    // The silhouette's bytes at pixel `index` in memory order.
    Pixels At(int index) const {
        // Four bytes per pixel: index 2 covers bytes 8 to 11. They are copied out, so the result
        // outlives the texture.
        const auto p = Silhouette().Pixels().subspan(static_cast<std::size_t>(index) * 4, 4);
        return {p.begin(), p.end()};
    }

    SceneObject& canvasObject = scene.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    SceneObject& hintObject = scene.CreateObject("Hint", &canvasObject);
    Image& image = hintObject.AddComponent<Image>();
    HintController& hints = scene.CreateObject("Hints").AddComponent<HintController>();
};

TEST_F(Hint, OnlyAlphasAboveSixtyFiveHundredthsAreInside) {
    // 0.65 itself falls between two bytes: 165/255 is below it, 166/255 above.
    ASSERT_LT(165 / 255.0f, 0.65f);
    ASSERT_GT(166 / 255.0f, 0.65f);
    const std::uint8_t alphas[] = {0, 1, 164, 165, 166, 167, 254, 255};
    Pixels row;
    for (const std::uint8_t a : alphas) row.insert(row.end(), {200, 10, 99, a});
    WritePicture(1, 8, 1, row);
    // The hint is hidden, yet its silhouette can be read straight away: the build is put off only
    // while a decode of the picture is pending.
    hints.SetImage(1);

    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("alpha " + std::to_string(alphas[i]));
        EXPECT_EQ(At(i), alphas[i] >= 166 ? kInside : kOutside)
            << "outside: transparent black, colours dropped";
    }
}

TEST_F(Hint, APictureStillDecodingWhileTheHintIsHiddenIsNotWaitedForAndIsBuiltBeforeItShows) {
    Pixels row;
    for (const std::uint8_t a : {0, 255, 255}) row.insert(row.end(), {200, 10, 99, a});
    WritePicture(1, 3, 1, row);
    WritePicture(2, 3, 1, row);
    // Decodes that no worker may start (held, as a start holds them): only a load that waits makes them.
    Resources& resources = Resources::Shared();
    // The hold must come before the two requests, or a worker could finish a decode before
    // SetImage looks and the waiting case would not arise.
    resources.HoldAsyncLoads();
    const auto one = resources.LoadSpriteAsync("Textures/1");
    const auto two = resources.LoadSpriteAsync("Textures/2");

    hints.SetImage(1);
    EXPECT_TRUE(resources.Decoding("Textures/1")) << "not waited for";
    ASSERT_TRUE(image.sprite);
    EXPECT_EQ(Silhouette().Width(), 1) << "an empty silhouette meanwhile";
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(Silhouette().Width(), 1);
    hints.Show();
    EXPECT_TRUE(hintObject.ActiveSelf());
    ASSERT_EQ(Silhouette().Width(), 3) << "built, waiting for the picture, before it shows";
    EXPECT_EQ(At(0), kOutside);
    EXPECT_EQ(At(1), kInside);
    // Two pictures were requested, but the second is still held, so a count of 1 means that Show
    // used the pending decode and did not start another.
    EXPECT_EQ(resources.Stats().pictureDecodes, 1) << "from the one decode's pixels";

    // Decoded on a worker meanwhile: the next Update builds it. A shown hint builds at once, as ever.
    hints.Hide();
    // Picture 2 is still held and the hint is hidden again, so the 3 pixel wide silhouette gives
    // way to the 1 pixel wide empty one.
    hints.SetImage(2);
    EXPECT_EQ(Silhouette().Width(), 1);
    resources.ReleaseAsyncLoads();
    // Waiting here makes sure the decode is over before the frame runs; otherwise the width seen
    // after it would depend on the worker's timing.
    two->Wait();
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(Silhouette().Width(), 3);
    EXPECT_EQ(At(2), kInside);
    hints.Show();
    // Two pixels wide, so that its silhouette can be told from the 3 pixel wide one before it.
    WritePicture(3, 2, 1, Solid(2, 1, 0, 0, 0, 255));
    const auto three = resources.LoadSpriteAsync("Textures/3");
    hints.SetImage(3);
    EXPECT_EQ(Silhouette().Width(), 2);
}

TEST_F(Hint, EveryPixelIsWhatThePixelByPixelRuleGives) {
    // Every alpha byte, random colours, an odd size; colours that round half up, clamp or are not numbers.
    std::mt19937 random(11);
    // 37 × 23 is 851 pixels, so the alphas, counting 0 to 255 and starting over, go through every
    // byte value three times.
    const int width = 37, height = 23;
    Pixels picture(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i % 4 == 3 ? (i / 4) % 256 : random() % 256);
    WritePicture(3, width, height, picture);
    const auto source = Resources::Shared().LoadTexture("Textures/3");
    ASSERT_TRUE(source);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fourth colour has alpha 0, so inside pixels differ from outside ones only in their
    // colour bytes. This shows that the picture's alpha decides, not the hint colour's.
    for (const Color color : {kHintColor, Color{1, 1, 1, 1}, Color{0, 0, 0, 1},
                              Color{0.5f / 255, 1.5f / 255, 1, 0}, Color{1.5f, -0.2f, nan, 0.65f}}) {
        SCOPED_TRACE(std::to_string(color.r) + " " + std::to_string(color.g) + " " + std::to_string(color.b) +
                     " " + std::to_string(color.a));
        // The colour goes in before SetImage, which builds the silhouette with it.
        hints.ImageColor = color;
        hints.SetImage(3);
        const Texture expected = ByPixel(*source, color);
        // Sizes are compared first, because the byte comparison alone would not notice width and
        // height exchanged.
        ASSERT_EQ(Silhouette().Width(), width);
        ASSERT_EQ(Silhouette().Height(), height);
        EXPECT_TRUE(std::equal(Silhouette().Pixels().begin(), Silhouette().Pixels().end(),
                               expected.Pixels().begin(), expected.Pixels().end()));
    }
}

TEST_F(Hint, AnOpaquePictureGivesASolidRectangleAndHolesStayHoles) {
    WritePicture(1, 5, 3, Solid(5, 3, 0, 0, 0, 255));
    // 6 × 6, opaque but for a transparent 2 × 2 hole in the middle and a half-transparent corner.
    Pixels holed = Solid(6, 6, 90, 90, 90, 255);
    // In a row of 6, pixel 14 is row 2, column 2, so these four are rows 2 and 3, columns 2 and 3;
    // + 3 picks the alpha byte.
    for (const int i : {14, 15, 20, 21}) holed[static_cast<std::size_t>(i) * 4 + 3] = 0;
    // The alpha of pixel 0: 120/255 is about 0.47, below the threshold. The middle hole looks the
    // same upside down, so this corner is what shows the row order is kept.
    holed[3] = 120;
    WritePicture(2, 6, 6, holed);

    hints.SetImage(1);
    EXPECT_EQ(Silhouette().Width(), 5);
    EXPECT_EQ(Silhouette().Height(), 3);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(At(i), kInside) << i;

    hints.SetImage(2);
    for (int i = 0; i < 36; ++i) {
        const bool hole = i == 0 || i == 14 || i == 15 || i == 20 || i == 21;
        EXPECT_EQ(At(i), hole ? kOutside : kInside) << i;
    }
}

TEST_F(Hint, TheSilhouetteHasThePicturesPixelSizeInASpriteOverAllOfIt) {
    WritePicture(4, 64, 32, Solid(64, 32, 0, 0, 0, 255));
    hints.SetImage(4);
    const Sprite& sprite = *image.sprite;
    EXPECT_EQ(sprite.texture->Width(), 64) << "whatever the image's own size (50 × 50)";
    EXPECT_EQ(sprite.texture->Height(), 32);
    EXPECT_EQ(sprite.x, 0);
    EXPECT_EQ(sprite.y, 0);
    EXPECT_EQ(sprite.width, 64);
    EXPECT_EQ(sprite.height, 32);
    EXPECT_EQ(sprite.pivot, Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite.pixelsPerUnit, 100);
    EXPECT_GT(sprite.texture->Version(), Texture(1, 1).Version()) << "applied";
}

TEST_F(Hint, ShowAndHideSwitchTheImageAndANewPictureLeavesThatAlone) {
    WritePicture(1, 2, 2, Solid(2, 2, 0, 0, 0, 255));
    WritePicture(2, 3, 1, Solid(3, 1, 0, 0, 0, 255));
    hints.SetImage(1);
    EXPECT_FALSE(hintObject.ActiveSelf()) << "building does not show it";
    hints.Show();
    EXPECT_TRUE(hintObject.ActiveSelf());
    scene.RunFrame(1.0f / 60);

    hints.SetImage(2);
    EXPECT_TRUE(hintObject.ActiveSelf()) << "still showing";
    EXPECT_EQ(Silhouette().Width(), 3) << "with the new picture at once";
    hints.Hide();
    EXPECT_FALSE(hintObject.ActiveSelf());
}

TEST_F(Hint, ThePreviousSilhouetteIsReleasedWhenTheNextReplacesIt) {
    WritePicture(1, 4, 4, Solid(4, 4, 0, 0, 0, 255));
    WritePicture(2, 4, 4, Solid(4, 4, 0, 0, 0, 0));
    InputOf(scene).SetScreen(400, 400, 160);
    hints.SetImage(1);
    hints.Show();
    scene.RunFrame(1.0f / 60);
    // Weak pointers, so that the test itself does not keep the texture alive.
    const std::weak_ptr<Texture> first = image.sprite->texture;
    ASSERT_EQ(canvas.GetDrawList().Quads().size(), 1u);
    ASSERT_EQ(canvas.GetDrawList().Quads()[0].texture, first.lock()) << "drawn: the canvas refers to it too";
    const std::weak_ptr<Sprite> firstSprite = image.sprite;

    hints.SetImage(2);
    // The canvas's draw list still refers to the old texture until a frame draws the new one, so
    // expiry can be checked only after this.
    scene.RunFrame(1.0f / 60);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(firstSprite.expired());

    // A missing picture leaves an empty silhouette, not the last puzzle's.
    const std::weak_ptr<Texture> second = image.sprite->texture;
    // No picture 77 was written. The image still gets a sprite, so Silhouette() and At() can be
    // used.
    hints.SetImage(77);
    scene.RunFrame(1.0f / 60);
    EXPECT_TRUE(second.expired());
    ASSERT_TRUE(image.sprite);
    EXPECT_EQ(At(0), kOutside);
}

}  // namespace
}  // namespace ts::flowtest
