// The UI drawn by the real renderer: anchored rectangles land on the pixels their layout names, labels
// draw real glyphs in Latin and Cyrillic inside their rectangles, and a picture that keeps its aspect
// ratio covers an area of that ratio.
#include <memory>
#include <string>
#include <vector>

#include "picture/ScenePicture.h"
#include "platform/graphics/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ts::test {
namespace {

struct Place {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
};

Rgba Bytes(const Color& c) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

// A canvas of the game's reference size (1080 x 1920) on the 540 x 960 screen: one canvas unit is
// half a pixel.
class UiPicture : public ScenePicture {
protected:
    void SetUp() override {
        ScenePicture::SetUp();
        if (IsSkipped()) return;
        AddCamera();
        canvas_ = &GetScene().CreateObject("Canvas");
        canvas_->AddComponent<Canvas>();
    }

    RectTransform& Element(const std::string& name, const Place& place, SceneObject* parent = nullptr) {
        SceneObject& object = GetScene().CreateObject(name, parent ? parent : canvas_);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(place.anchorMin, place.anchorMax);
        rect.SetPivot(place.pivot);
        rect.SetAnchoredPosition(place.position);
        rect.SetSizeDelta(place.size);
        return rect;
    }
    Image& ImageAt(const std::string& name, const Place& place, Color colour, SceneObject* parent = nullptr) {
        auto& image = Element(name, place, parent).Object().AddComponent<Image>();
        image.color = colour;
        return image;
    }
    Text& Label(const std::string& name, const Place& place, const std::string& text, Color colour) {
        auto& label = Element(name, place).Object().AddComponent<Text>();
        label.text = text;
        label.color = colour;
        label.fontSize = 72;
        label.alignment = TextAnchor::MiddleCenter;
        label.wrap = false;
        return label;
    }

    SceneObject* canvas_ = nullptr;
};

TEST_F(UiPicture, AnchoredImagesFillTheirScreenRectanglesAndNothingBeyond) {
    struct Case {
        std::string name;
        Place place;
        Color colour;
        UiRect pixels;  // where the layout must put it: canvas units halved, from the bottom-left
        std::string parent;
    };
    const std::vector<Case> cases = {
        // A point anchor at the bottom-left corner, pivot there too.
        {"Corner", {{0, 0}, {0, 0}, {0, 0}, {40, 60}, {200, 100}}, {1, 0, 0, 1}, {20, 30, 100, 50}, ""},
        // Stretched across the top, 40 units in from each side, hanging 40 units below the edge.
        {"Bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 150}}, {0, 1, 0, 1}, {20, 865, 500, 75}, ""},
        // A centred square moved right and up.
        {"Box",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 200}, {400, 400}},
         {0, 0, 1, 1},
         {220, 480, 200, 200},
         ""},
        // The right half of the box, stretched to it with a 20-unit inset on every side.
        {"Half",
         {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         {1, 1, 0, 1},
         {330, 490, 80, 180},
         "Box"},
        // Stretched to the right edge's lower half, 120 units wide, pivot on the right.
        {"Side", {{1, 0}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {120, -200}}, {1, 0, 1, 1}, {475, 50, 60, 380}, ""},
    };
    std::vector<RectTransform*> rects;
    for (const Case& c : cases) {
        SceneObject* parent = c.parent.empty() ? nullptr : GetScene().Find("Canvas/" + c.parent);
        rects.push_back(ImageAt(c.name, c.place, c.colour, parent).GetRectTransform());
    }
    const CapturedFrame frame = Frame();
    ASSERT_TRUE(frame.WritePng(PicturePath("ui_anchors.png")));

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const UiRect r = rects[i]->ScreenRect();
        EXPECT_NEAR(r.x, c.pixels.x, 0.01f);
        EXPECT_NEAR(r.y, c.pixels.y, 0.01f);
        EXPECT_NEAR(r.width, c.pixels.width, 0.01f);
        EXPECT_NEAR(r.height, c.pixels.height, 0.01f);

        // Every pixel two in from the edges has the colour, but where a child covers it; two beyond each
        // edge's middle has not.
        const Rgba colour = Bytes(c.colour);
        int wrong = 0;
        for (int y = int(r.y) + 2; y < int(r.y + r.height) - 2; ++y) {
            for (int x = int(r.x) + 2; x < int(r.x + r.width) - 2; ++x) {
                bool covered = false;
                for (std::size_t k = 0; k < cases.size(); ++k)
                    covered =
                        covered || (cases[k].parent == c.name &&
                                    rects[k]->ScreenRect().Contains({float(x) + 0.5f, float(y) + 0.5f}));
                wrong += !covered && !Near(frame.PixelAt(x, y), colour);
            }
        }
        EXPECT_EQ(wrong, 0);
        const Vec2 mid = r.Center();
        for (const Vec2 beyond : {Vec2(r.x - 2, mid.y), Vec2(r.x + r.width + 2, mid.y), Vec2(mid.x, r.y - 2),
                                  Vec2(mid.x, r.y + r.height + 2)}) {
            if (beyond.x < 0 || beyond.y < 0 || beyond.x >= kWidth || beyond.y >= kHeight) continue;
            const Rgba seen = frame.PixelAt(int(beyond.x), int(beyond.y));
            EXPECT_FALSE(Near(seen, colour, 40))
                << "at " << beyond.x << ", " << beyond.y << ": " << Show(seen);
        }
    }
    // Outside every element: the camera's background.
    EXPECT_TRUE(Near(frame.PixelAt(270, 300), kBackgroundBytes));
    EXPECT_TRUE(Near(frame.PixelAt(5, 500), kBackgroundBytes));
}

TEST_F(UiPicture, LatinAndCyrillicLabelsDrawGlyphsInsideTheirRectangles) {
    const Color ink{1, 0.8f, 0, 1};
    Text& latin =
        Label("Latin", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {700, 160}}, "Stage 1", ink);
    Text& cyrillic =
        Label("Cyrillic", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {700, 160}}, "Этап 1", ink);
    // Letters no font here has: what missing glyphs look like, for comparison.
    Text& missing = Label("Missing", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -600}, {700, 160}},
                          "\uE000\uE001\uE002\uE003 1", ink);
    const CapturedFrame frame = Frame();
    ASSERT_TRUE(frame.WritePng(PicturePath("ui_labels.png")));

    // Ink: pixels of the text's colour, fully or partly covered (orange, not the background's grey-blue).
    auto isInk = [](const Rgba& p) { return p[0] > 90 && p[0] > p[2] + 60 && p[1] > p[2] + 30; };
    auto solidInk = [](const Rgba& p) { return p[0] > 240 && p[1] > 190 && p[1] < 220 && p[2] < 20; };
    int inks[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const Text& label = k == 0 ? latin : cyrillic;
        SCOPED_TRACE(label.text);
        const UiRect r = label.GetRectTransform()->ScreenRect();
        inks[k] = CountIn(frame, r, isInk);
        EXPECT_GT(inks[k], 600) << "the label draws";
        EXPECT_GT(CountIn(frame, r, solidInk), 150) << "some pixels wholly covered, in the text's colour";
        // The glyphs are separate shapes, not a filled box: most of the rectangle stays background.
        EXPECT_GT(CountIn(frame, r, [](const Rgba& p) { return Near(p, kBackgroundBytes); }),
                  r.width * r.height / 2);
        // No ink outside the rectangle, in a band 30 pixels around it.
        const UiRect band{r.x - 30, r.y - 30, r.width + 60, r.height + 60};
        EXPECT_EQ(CountIn(frame, band, isInk), inks[k]);
        // The block is centred: ink on both sides of the middle.
        const int left = CountIn(frame, {r.x, r.y, r.width / 2, r.height}, isInk);
        EXPECT_GT(left, inks[k] / 4);
        EXPECT_LT(left, inks[k] * 3 / 4);
    }
    // "Этап 1" has one letter fewer than "Stage 1" but as much ink to the same order: real glyphs, no
    // missing-glyph boxes or blanks.
    EXPECT_GT(inks[1], inks[0] / 2);
    EXPECT_LT(inks[1], inks[0] * 2);
    // Nor do the Cyrillic letters look like missing ones, pixel for pixel.
    const UiRect cr = cyrillic.GetRectTransform()->ScreenRect();
    const UiRect mr = missing.GetRectTransform()->ScreenRect();
    int differ = 0;
    for (int y = 0; y < int(cr.height); ++y)
        for (int x = 0; x < int(cr.width); ++x)
            differ += isInk(frame.PixelAt(int(cr.x) + x, int(cr.y) + y)) !=
                      isInk(frame.PixelAt(int(mr.x) + x, int(mr.y) + y));
    EXPECT_GT(differ, inks[1] / 3);
    const int missingInk = CountIn(frame, mr, isInk);
    EXPECT_EQ(CountAll(frame, isInk), inks[0] + inks[1] + missingInk) << "nothing else drawn";
}

TEST_F(UiPicture, APictureThatKeepsItsAspectRatioCoversAnAreaOfThatRatio) {
    // A 64 x 32 magenta picture in square rectangles of 300 x 300 units (150 pixels).
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 64 * 32; ++i) pixels.insert(pixels.end(), {255, 0, 255, 255});
    auto texture = std::make_shared<Texture>(64, 32, pixels);
    const auto sprite = Sprite::Whole(texture);
    struct Case {
        bool preserveAspect;
        Vec2 pivot;
        float widthOverHeight;
        float coveredShare;  // of the rectangle
        float bottomOffset;  // pixels between the rectangle's bottom and the picture's
    };
    const Case cases[] = {
        {false, {0.5f, 0.5f}, 1.0f, 1.0f, 0},
        {true, {0.5f, 0.5f}, 2.0f, 0.5f, 37.5f},  // centred: the spare half split above and below
        {true, {0.5f, 0.0f}, 2.0f, 0.5f, 0},      // pivot at the bottom: the spare room above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "preserveAspect " << c.preserveAspect << ", pivot y " << c.pivot.y);
        Image& image =
            ImageAt("Picture", {{0.5f, 0.5f}, {0.5f, 0.5f}, c.pivot, {0, 0}, {300, 300}}, {1, 1, 1, 1});
        image.sprite = sprite;
        image.preserveAspect = c.preserveAspect;
        const CapturedFrame frame = Frame();
        ASSERT_TRUE(
            frame.WritePng(PicturePath(std::string("ui_aspect_") + (c.preserveAspect ? "kept" : "stretched") +
                                       (c.pivot.y == 0 ? "_bottom" : "") + ".png")));

        // The bounding box of the magenta pixels, and how many there are.
        auto magenta = [](const Rgba& p) { return p[0] > 200 && p[1] < 60 && p[2] > 200; };
        int minX = kWidth, minY = kHeight, maxX = -1, maxY = -1, count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!magenta(frame.PixelAt(x, y))) continue;
                ++count;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        ASSERT_GT(count, 0);
        const float w = float(maxX - minX + 1);
        const float h = float(maxY - minY + 1);
        EXPECT_NEAR(w / h, c.widthOverHeight, 0.05f);
        EXPECT_NEAR(float(count), 150.0f * 150.0f * c.coveredShare, 150.0f * 4) << "a filled box";
        EXPECT_NEAR(w, 150.0f, 1.5f) << "as wide as the rectangle";
        const UiRect r = image.GetRectTransform()->ScreenRect();
        EXPECT_NEAR(float(minY) - r.y, c.bottomOffset, 1.5f);
        image.Object().Destroy();
        GetScene().RunFrame(0);
    }
}

}  // namespace
}  // namespace ts::test
