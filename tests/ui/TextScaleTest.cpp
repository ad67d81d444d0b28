// The player's text size: labels grow with it as far as their block still fits their rectangle, and at
// 1 they are laid out exactly as designed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "UiFixture.h"
#include "platform/ui/Text.h"

namespace ts::test {
namespace {

// Sets the text scale and compares the pixel size and block size that labels report after the next
// frame. The scale is static, so it belongs to no one label and outlives a test; the destructor
// puts it back to 1 for whichever test runs next. A change of scale is followed by Frame() before
// sizes are read.
class TextScaleTest : public UiFixture {
protected:
    ~TextScaleTest() override { TextGraphic::SetTextScale(1); }
    Text& Label(const std::string& text, Vec2 size, bool wrap = true) {
        Text& label = Element("Label" + std::to_string(++made_), {.position = {0, 0}, .size = size})
                          .Object()
                          .AddComponent<Text>();
        label.text = text;
        label.fontSize = 40;
        label.wrap = wrap;
        label.alignment = TextAnchor::MiddleCenter;
        return label;
    }
    int made_ = 0;
};

TEST_F(TextScaleTest, TheScaleIsClampedToOneAndAHalfAndIgnoresWhatIsNotANumber) {
    struct Case {
        float set;
        float read;
    };
    // Infinity reads 1 and not the upper bound 1.5, so it is not handled as a very large number.
    // The case before the two that are not finite already leaves the scale at 1.
    for (const Case c : {Case{1.25f, 1.25f}, Case{3, 1.5f}, Case{0.5f, 1}, Case{std::nanf(""), 1},
                         Case{std::numeric_limits<float>::infinity(), 1}}) {
        TextGraphic::SetTextScale(c.set);
        EXPECT_EQ(TextGraphic::TextScale(), c.read) << c.set;
    }
}

TEST_F(TextScaleTest, LabelsGrowAsFarAsTheirRectangleLetsThem) {
    // One canvas unit a pixel on this screen: a fontSize of 40 is 40 pixels.
    Text& roomy = Label("Play", {600, 300});
    Text& tight = Label("Not now", {200, 60}, false);  // about 150 wide at 40: room for little more
    Text& wrapped = Label("Swipe to turn the picture round", {500, 100});
    Text& over = Label("A label wider than its box at the designed size", {150, 40}, false);
    Frame();
    // Kept from scale 1, so that the block can be compared exactly after the scale has gone up.
    const Vec2 overBlock = over.LaidOutSize();
    struct Expected {
        const char* name;
        Text& label;
    };
    const Expected all[] = {{"roomy", roomy}, {"tight", tight}, {"wrapped", wrapped}, {"over", over}};
    for (const Expected& e : all) EXPECT_EQ(e.label.LaidOutPixelSize(), 40) << e.name << " at 1: as designed";

    TextGraphic::SetTextScale(1.5f);
    Frame();
    EXPECT_EQ(roomy.LaidOutPixelSize(), 60) << "room enough: the whole step";
    // By width alone the limit is near 200 / 150 * 40, about 53 pixels: between the designed 40
    // and the full step of 60.
    EXPECT_GT(tight.LaidOutPixelSize(), 40);
    EXPECT_LT(tight.LaidOutPixelSize(), 60) << "as far as its width lets it";
    // The half unit here and below is slack for measuring, not room the label may use.
    EXPECT_LE(tight.LaidOutSize().x, 200.5f);
    EXPECT_LE(wrapped.LaidOutSize().y, 100.5f)
        << "a wrapping label stops before its lines outgrow the height";
    EXPECT_LE(wrapped.LaidOutSize().x, 500.5f);
    EXPECT_EQ(over.LaidOutPixelSize(), 40) << "a label that overflows by design does not overflow more";
    EXPECT_EQ(over.LaidOutSize(), overBlock);

    TextGraphic::SetTextScale(1);
    Frame();
    // The growth must not be written into the label: 40 comes back from the scale alone.
    for (const Expected& e : all) EXPECT_EQ(e.label.LaidOutPixelSize(), 40) << e.name << " back at 1";
}

}  // namespace
}  // namespace ts::test
