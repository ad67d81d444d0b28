// Particle bursts drawn by SceneDrawer: squares facing the camera at the particles' projected places,
// far ones first, over the 3D pass and under the UI; nothing from behind the camera.
#include <vector>

#include "picture/ScenePicture.h"
#include "platform/graphics/ParticleBurst.h"
#include "platform/graphics/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ts::test {
namespace {

bool Reddish(const Rgba& c) {
    return c[0] > 180 && c[1] < 70 && c[2] < 70;
}

class ParticlePicture : public ScenePicture {
protected:
    // A burst at `at` of still particles that live long, in one colour.
    ParticleBurst& Burst(const std::string& name, Vec3 at, Color colour, int count = 1, float size = 1) {
        SceneObject& object = GetScene().CreateObject(name);
        object.GetTransform().SetPosition(at);
        auto& burst = object.AddComponent<ParticleBurst>();
        burst.count = count;
        burst.speed = {0, 0};
        burst.gravity = {0, 0, 0};
        burst.lifetime = {100, 100};
        burst.startColor = burst.endColor = colour;
        burst.startSize = burst.endSize = size;
        return burst;
    }
    Vec3 Screen(const Camera& camera, Vec3 world) const {
        return camera.WorldToScreenPoint(world, kWidth, kHeight);
    }
};

TEST_F(ParticlePicture, ABurstInFrontOfTheCameraPutsItsColourWhereItsParticlesAre) {
    const Camera& camera = AddCamera();
    ParticleBurst& burst = Burst("Sparks", {0, 0, 0}, {1, 0, 0, 1}, 150, 0.3f);
    burst.speed = {0.5f, 2.0f};
    const CapturedFrame first = Frame(0);
    EXPECT_TRUE(Near(first.PixelAt(kWidth / 2, kHeight / 2), {255, 0, 0, 255})) << "all at the centre";
    CapturedFrame frame;
    for (int i = 0; i < 30; ++i) frame = Frame();  // half a second: they have spread out
    ASSERT_TRUE(frame.WritePng(PicturePath("particles_burst.png")));

    // Every particle's centre shows red; so do hundreds of pixels around them.
    ASSERT_EQ(burst.Particles().size(), 150u);
    float reach = 0;
    for (const auto& p : burst.Particles()) {
        const Vec3 at = Screen(camera, p.position);
        ASSERT_GT(at.z, 0);
        reach = std::max(reach, glm::distance(Vec2(at), Vec2(kWidth / 2, kHeight / 2)));
        EXPECT_TRUE(Reddish(frame.PixelAt(int(at.x), int(at.y))))
            << Show(frame.PixelAt(int(at.x), int(at.y)));
    }
    const int red = CountAll(frame, Reddish);
    EXPECT_GT(red, 1500);
    // Nothing red beyond the farthest particle and its size; the corners keep the background.
    const int dot = 30;  // pixels: a 0.3-unit square at 10 units away is about 25 across
    const float r = reach + dot;
    EXPECT_EQ(red, CountIn(frame, {kWidth / 2 - r, kHeight / 2 - r, 2 * r, 2 * r}, Reddish));
    EXPECT_TRUE(Near(frame.PixelAt(5, 5), kBackgroundBytes));
    EXPECT_TRUE(Near(frame.PixelAt(kWidth - 5, kHeight - 5), kBackgroundBytes));
}

TEST_F(ParticlePicture, FarParticlesAreDrawnFirstTheUiOverThemAndNothingFromBehindTheCamera) {
    const Camera& camera = AddCamera();
    // The near blue one is enabled first: drawn in that order the far red one would cover it.
    Burst("Near", {0, 0, -5}, {0, 0, 1, 1});
    Burst("Far", {0, 0, 5}, {1, 0, 0, 1}, 1, 8);
    // Behind the camera, where a careless projection mirrors it back onto the screen.
    Burst("Behind", {1, 1, -20}, {1, 1, 0, 1}, 1, 4);
    // A small green UI square over the middle of it all.
    SceneObject& canvasObject = GetScene().CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    SceneObject& square = GetScene().CreateObject("Square", &canvasObject);
    square.AddComponent<RectTransform>().SetSizeDelta({40, 40});
    square.AddComponent<Image>().color = {0, 1, 0, 1};

    const CapturedFrame frame = Frame();
    ASSERT_TRUE(frame.WritePng(PicturePath("particles_order.png")));
    const Vec3 centre = Screen(camera, {0, 0, -5});
    EXPECT_TRUE(Near(frame.PixelAt(int(centre.x), int(centre.y)), {0, 255, 0, 255})) << "the UI on top";
    // Beside the UI square, inside the near dot's core: blue over red.
    const Rgba beside = frame.PixelAt(int(centre.x) + 15, int(centre.y));
    EXPECT_GT(beside[2], 200) << Show(beside);
    EXPECT_LT(beside[0], 40) << Show(beside);
    // Beyond the near dot, the far one shows.
    const Rgba outer = frame.PixelAt(int(centre.x) + 100, int(centre.y));
    EXPECT_GT(outer[0], 150) << Show(outer);
    EXPECT_EQ(CountAll(frame, [](const Rgba& c) { return c[0] > 100 && c[1] > 100 && c[2] < 60; }), 0)
        << "yellow from behind the camera";
}

TEST_F(ParticlePicture, ASpriteFillsItsSquareWhereTheDotFadesToItsCorners) {
    const Camera& camera = AddCamera();
    auto green = std::make_shared<Texture>(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) green->SetPixel(x, y, {0, 1, 0, 1});
    green->Apply();
    ParticleBurst& withSprite = Burst("Sprite", {-1.5f, 0, 0}, {1, 1, 1, 1}, 1, 2);
    withSprite.sprite = Sprite::Whole(green);
    Burst("Dot", {1.5f, 0, 0}, {1, 1, 1, 1}, 1, 2);

    const CapturedFrame frame = Frame();
    ASSERT_TRUE(frame.WritePng(PicturePath("particles_sprite.png")));
    // Both squares are 2 units across; look near their lower-left corners (10% in) and at their centres.
    for (const float x : {-1.5f, 1.5f}) {
        const Vec3 corner = Screen(camera, {x - 0.8f, -0.8f, 0});
        const Vec3 centre = Screen(camera, {x, 0, 0});
        const Rgba atCorner = frame.PixelAt(int(corner.x), int(corner.y));
        const Rgba atCentre = frame.PixelAt(int(centre.x), int(centre.y));
        if (x < 0) {
            EXPECT_TRUE(Near(atCorner, {0, 255, 0, 255})) << Show(atCorner);
            EXPECT_TRUE(Near(atCentre, {0, 255, 0, 255})) << Show(atCentre);
        } else {
            EXPECT_TRUE(Near(atCorner, kBackgroundBytes)) << Show(atCorner);
            EXPECT_GT(atCentre[0], 240) << Show(atCentre);
            EXPECT_GT(atCentre[1], 240) << Show(atCentre);
        }
    }
}

}  // namespace
}  // namespace ts::test
