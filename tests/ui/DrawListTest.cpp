/*
 * Builds small element trees, runs a frame, and reads back the quads and batches the canvas put in
 * its draw list. A frame lays the elements out, leaves out what cannot be seen, and adds the rest
 * in hierarchy order, with labels giving one quad per visible glyph. Consecutive quads with the
 * same texture then form a batch. Quads are read after the frame that built them, and the fonts
 * and their glyph atlas come from one shared library. The last test counts allocations over
 * repeated frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiFixture.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Texture.h"
#include "platform/text/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "support/AllocationCounter.h"
#include "support/TestFiles.h"

namespace ts::test {
namespace {

using DrawListTest = UiFixture;

// Each call makes a texture of its own, so sprites from two calls never share a batch even when
// their sizes match.
std::shared_ptr<Sprite> PictureSprite(int width, int height) {
    return Sprite::Whole(std::make_shared<Texture>(width, height));
}

TEST_F(DrawListTest, QuadsFollowTheHierarchyWithTheirCornersAndColours) {
    Image& panel = ImageElement("Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 400}});
    Image& icon = ImageElement("Icon", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}}, &panel.Object());
    Image& after = ImageElement("After", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
    panel.color = {1, 0, 0, 1};
    icon.color = {0, 1, 0, 0.5f};
    after.color = {0, 0, 1, 1};
    // A duration of 0 applies the tint at once, with no fade to wait for. Half of (0, 1, 0, 0.5)
    // is (0, 0.5, 0, 0.25), alpha included.
    icon.CrossFadeTint({0.5f, 0.5f, 0.5f, 0.5f}, 0);
    Frame();
    const auto quads = canvas.GetDrawList().Quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].color, panel.color) << "parent first";
    EXPECT_EQ(quads[1].color, (Color{0, 0.5f, 0, 0.25f})) << "then its child, colour times tint";
    EXPECT_EQ(quads[2].color, after.color) << "then the next sibling";
    // Corners run from bottom-left to bottom-right, top-right and top-left, so corners 0 and 2
    // span the rectangle in the checks below.
    const Vec2 expected[4] = {{100, 200}, {400, 200}, {400, 600}, {100, 600}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quads[0].corners[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(quads[0].corners[i].y, expected[i].y, 1e-3) << i;
    }
    EXPECT_EQ(quads[0].kind, UiTextureKind::Plain);
    EXPECT_FALSE(quads[0].clip.active);
}

TEST_F(DrawListTest, SpritesMapTheirPartOfThePictureAndMayKeepTheirShape) {
    Image& image = ImageElement("Picture", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {250, 250}, {300, 300}});
    auto sprite = PictureSprite(200, 100);
    sprite->x = 50;
    sprite->y = 10;
    sprite->width = 100;
    sprite->height = 50;
    image.sprite = sprite;
    Frame();
    // This refers into the draw list, so its checks have to come before the next frame builds the
    // list again.
    const UiQuad& stretched = canvas.GetDrawList().Quads()[0];
    EXPECT_EQ(stretched.kind, UiTextureKind::Picture);
    EXPECT_EQ(stretched.texture, sprite->texture);
    // Texture coordinates count from the picture's top-left corner, sprite rectangles from its bottom.
    EXPECT_FLOAT_EQ(stretched.uv.u0, 0.25f);
    // The sprite covers 10 to 60 of 100 rows counted from the bottom. Counted from the top that is
    // 40 to 90, hence 0.4 and 0.9.
    EXPECT_FLOAT_EQ(stretched.uv.v0, 0.4f);
    EXPECT_FLOAT_EQ(stretched.uv.u1, 0.75f);
    EXPECT_FLOAT_EQ(stretched.uv.v1, 0.9f);
    EXPECT_NEAR(stretched.corners[2].y - stretched.corners[0].y, 300, 1e-3);

    image.preserveAspect = true;
    Frame();
    const UiQuad& kept = canvas.GetDrawList().Quads()[0];
    // A sprite of 100 x 50 in a square of 300 keeps the full width and gets a height of 150. The
    // 150 left over is split by the pivot: at 0.5 there is 75 below, so the picture starts at 100
    // + 75.
    EXPECT_NEAR(kept.corners[0].x, 100, 1e-3);
    EXPECT_NEAR(kept.corners[2].x, 400, 1e-3);
    EXPECT_NEAR(kept.corners[0].y, 175, 1e-3) << "a 2:1 picture centred in a square";
    EXPECT_NEAR(kept.corners[2].y, 325, 1e-3);
    // The pivot moves to the bottom edge and the position moves with it, so the rectangle stays at
    // 100 to 400 and only the picture inside it drops.
    image.GetRectTransform()->SetPivot({0.5f, 0});
    image.GetRectTransform()->SetAnchoredPosition({250, 100});
    Frame();
    EXPECT_NEAR(canvas.GetDrawList().Quads()[0].corners[0].y, 100, 1e-3) << "the pivot picks the side";
    // The picture now ends at y = 250, so this point is above it but still inside the rectangle.
    EXPECT_EQ(events.Raycast({250, 390}), &image) << "touches hit the whole rectangle";
}

TEST_F(DrawListTest, HiddenTransparentAndOffScreenElementsDrawNothing) {
    Image& shown = ImageElement("Shown", {});
    Image& inactive = ImageElement("Inactive", {});
    Image& disabled = ImageElement("Disabled", {});
    Image& clear = ImageElement("Clear", {});
    Image& tintedAway = ImageElement("TintedAway", {});
    Image& away = ImageElement("Away", {{0, 0}, {0, 0}, {0, 0}, {-500, 0}, {100, 100}});
    inactive.Object().SetActive(false);
    disabled.SetEnabled(false);
    clear.color.a = 0;
    tintedAway.CrossFadeTint({1, 1, 1, 0}, 0);
    Frame();
    ASSERT_EQ(canvas.GetDrawList().Quads().size(), 1u);
    EXPECT_EQ(canvas.GetDrawList().Quads()[0].color, shown.color);
    // The images cover one another, and the one created last is on top. The last of all lies off
    // the screen, so the touch falls to the one whose tint has no alpha.
    EXPECT_EQ(events.Raycast({540, 960}), &tintedAway) << "transparent images still catch touches";
    EXPECT_LT(away.GetRectTransform()->ScreenRect().Max().x, 0) << "wholly left of the screen";
}

TEST_F(DrawListTest, ConsecutiveQuadsOfOneTextureShareABatch) {
    auto a = PictureSprite(4, 4);
    auto b = PictureSprite(4, 4);
    // The order a, a, b, a, none, none gives runs of 2, 1, 1 and 2. The later a cannot join the
    // first run, or it would be painted below b. A missing sprite draws as a plain quad.
    const std::shared_ptr<Sprite> order[] = {a, a, b, a, nullptr, nullptr};
    for (const auto& sprite : order) ImageElement("Tile", {}).sprite = sprite;
    Frame();
    const auto batches = canvas.GetDrawList().Batches();
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].texture, a->texture.get());
    EXPECT_EQ(batches[0].count, 2u);
    EXPECT_EQ(batches[1].texture, b->texture.get());
    EXPECT_EQ(batches[2].texture, a->texture.get()) << "painting order is kept";
    EXPECT_EQ(batches[3].kind, UiTextureKind::Plain);
    EXPECT_EQ(batches[3].first, 4u);
    EXPECT_EQ(batches[3].count, 2u);
}

TEST_F(DrawListTest, LabelsDrawTheirGlyphsFromTheSharedAtlas) {
    Text& label =
        Element("Label", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {600, 200}}).Object().AddComponent<Text>();
    label.text = "Hello world";
    label.fontSize = 50;
    label.alignment = TextAnchor::MiddleCenter;
    label.color = {1, 1, 1, 1};
    Frame();
    const auto quads = canvas.GetDrawList().Quads();
    ASSERT_EQ(quads.size(), 10u) << "one quad per visible letter";
    // The bounds start inside out, so the first glyph sets all four of them.
    float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
    for (const UiQuad& q : quads) {
        EXPECT_EQ(q.kind, UiTextureKind::Glyphs);
        EXPECT_EQ(q.atlas, &FontLibrary::Shared().Atlas());
        left = std::min(left, q.corners[0].x);
        right = std::max(right, q.corners[2].x);
        low = std::min(low, q.corners[0].y);
        high = std::max(high, q.corners[2].y);
    }
    // The rectangle spans 100 to 700 by 100 to 300, so its middle is (400, 200). The tolerances
    // leave room because glyph shapes do not fill their line evenly.
    EXPECT_NEAR((left + right) / 2, 400, 8) << "centred in its rectangle";
    EXPECT_NEAR((low + high) / 2, 200, 12);
    EXPECT_GT(high - low, 30);
    EXPECT_LT(high - low, 70);
    EXPECT_EQ(label.LaidOutLineCount(), 1);

    // The font size is in canvas units: a smaller phone draws smaller glyphs.
    backend.SetScreen(540, 960, 0);
    // At 540 x 960 the scale factor is 0.5, so the same 50 units should come out at half the
    // height in pixels.
    Frame();
    float smallHigh = -1e9f, smallLow = 1e9f;
    for (const UiQuad& q : canvas.GetDrawList().Quads()) {
        smallLow = std::min(smallLow, q.corners[0].y);
        smallHigh = std::max(smallHigh, q.corners[2].y);
    }
    EXPECT_NEAR(smallHigh - smallLow, (high - low) / 2, 3);

    // Wrapping breaks at spaces to stay inside the width; Cyrillic has glyphs of its own.
    backend.SetScreen(1080, 1920, 0);
    label.GetRectTransform()->SetSizeDelta({150, 400});
    label.text = "Привет мир";
    Frame();
    EXPECT_EQ(label.LaidOutLineCount(), 2);
    // Six letters and three; the space between them draws no quad.
    EXPECT_EQ(canvas.GetDrawList().Quads().size(), 9u);
    Font* font = FontLibrary::Shared().Get(label.font);
    ASSERT_NE(font, nullptr);
    // Glyph 0 is what a font gives for a character it lacks, so any other index shows that the
    // letter is really there.
    EXPECT_NE(font->GlyphIndex(U'П'), 0u);

    // A font that is not there draws nothing and fails nothing.
    label.font = "Fonts/Missing";
    Frame();
    EXPECT_TRUE(canvas.GetDrawList().Quads().empty());
}

// A start loads the labels' fonts while its window opens: every label's, hidden ones too, and once
// loaded a font stays, even if its file goes.
TEST_F(DrawListTest, FontsOfLabelsLoadBeforeTheirFirstFrame) {
    auto& shown = Element("Shown", {}).Object().AddComponent<Text>();
    shown.font = "Fonts/DejaVuSans-Bold";
    SceneObject& hidden = Element("Hidden", {}).Object();
    // Switched off before the fonts are loaded, so the walk through the tree has to go into
    // inactive objects to find the label inside.
    hidden.SetActive(false);
    auto& inner = Element("Inner", {}, &hidden).Object().AddComponent<RichText>();
    inner.font = "Fonts/DejaVuSans";
    FontLibrary::Shared().LoadFontsOf(canvasObject);

    testing::ScratchFolder empty;
    // With the root on an empty folder no font file can be found any more, so both fonts have to
    // come from those already loaded.
    Resources::Shared().SetRoot(empty.Path());
    EXPECT_NE(FontLibrary::Shared().Get("Fonts/DejaVuSans-Bold"), nullptr);
    EXPECT_NE(FontLibrary::Shared().Get("Fonts/DejaVuSans"), nullptr);
}

TEST_F(DrawListTest, TheThreeLabelKindsStayDistinct) {
    SceneObject& rich = Element("Rich", {}).Object();
    rich.AddComponent<RichText>().text = "Rich";
    SceneObject& sign = Element("Sign", {}).Object();
    sign.AddComponent<WorldText>().text = "World";
    // A lookup by type also finds derived classes, so these nulls show that no label kind derives
    // from another, though all share a base.
    EXPECT_EQ(rich.GetComponent<Text>(), nullptr);
    EXPECT_NE(rich.GetComponent<RichText>(), nullptr);
    EXPECT_EQ(rich.GetComponent<WorldText>(), nullptr);
    EXPECT_NE(rich.GetComponent<TextGraphic>(), nullptr) << "one body for all three";
    EXPECT_EQ(sign.GetComponent<RichText>(), nullptr);
    Frame();
    EXPECT_EQ(canvas.GetDrawList().Quads().size(), 4u) << "a world label is not drawn by the canvas";
}

TEST_F(DrawListTest, FramesThatChangeNothingOrOnlyScrollAllocateNothing) {
    RectTransform& view = Element("View", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    view.Object().AddComponent<Image>();
    view.Object().AddComponent<RectMask>();
    ScrollRect& scroll = view.Object().AddComponent<ScrollRect>();
    // The content is far taller than its tiles, whose last one ends at 299 x 300 + 250 = 89950, so
    // the glide below stays well away from the end of the list.
    RectTransform& content =
        Element("Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100000}}, &view.Object());
    scroll.content = &content;
    auto picture = PictureSprite(8, 8);
    int clicks = 0;
    for (int i = 0; i < 300; ++i) {
        Button& tile = ButtonElement(
            "Tile", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -300.0f * static_cast<float>(i)}, {250, 250}},
            clicks, &content.Object());
        tile.Object().GetComponent<Image>()->sprite = picture;
    }
    Text& label =
        Element("Label", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}}).Object().AddComponent<Text>();
    label.text = "Stage 1  5/8";
    // One-time work, such as growing buffers and drawing new glyphs into the atlas, belongs in
    // these frames and not in the counted ones.
    for (int i = 0; i < 5; ++i) Frame();
    const std::size_t quads = canvas.GetDrawList().Quads().size();
    // The label gives nine glyphs and the view one quad, so more than ten means that at least one
    // tile is drawn too.
    ASSERT_GT(quads, 10u);
    // Every operator new in the program counts, so nothing but frames may run between the two
    // readings.
    const long before = AllocationCount();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(AllocationCount() - before, 0) << "a still frame";
    EXPECT_EQ(canvas.GetDrawList().Quads().size(), quads);

    // A glide through the list: content moves every frame, tiles come and go.
    content.SetAnchoredPosition({0, 2000});
    scroll.SetVelocity({0, 3000});
    // The jump to 2000 and the start of the glide are taken up here, outside the count.
    Frame();
    const long gliding = AllocationCount();
    for (int i = 0; i < 10; ++i) Frame();
    // Tiles are 300 apart, so passing 2300 shows that the glide moved by more than a whole row and
    // the frames were not still ones.
    EXPECT_GT(content.AnchoredPosition().y, 2300);
    EXPECT_EQ(AllocationCount() - gliding, 0) << "a scrolling frame";
}

}  // namespace
}  // namespace ts::test
