/*
 * Checks font loading and the per-font queries against the shipped DejaVu files. The loading tests
 * feed bad input from disk and memory and expect a null pointer each time, then load two real
 * faces and compare their names and ids. The remaining tests run on the fixture's already loaded
 * font: a character is first turned into a glyph index, and that index goes on to kerning and
 * rasterising together with a pixel size. Glyph index 0 stands for a character the font lacks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TextFixture.h"
#include "platform/text/Font.h"
#include "support/TempFile.h"

namespace ts::test {
namespace {


TEST(FontLoad, MissingOrBrokenFileGivesNoFont) {
    EXPECT_EQ(Font::Load("assets/Fonts/NoSuchFont.ttf"), nullptr);
    EXPECT_EQ(Font::Load(""), nullptr);
    EXPECT_EQ(Font::Load(std::filesystem::temp_directory_path().string()), nullptr) << "a folder";
    const TempFile garbage("garbage.ttf", "this is not a font at all");
    const TempFile empty("empty.ttf", "");
    EXPECT_EQ(Font::Load(garbage.path()), nullptr);
    EXPECT_EQ(Font::Load(empty.path()), nullptr);
    EXPECT_EQ(Font::FromMemory({}), nullptr);

    // A real font cut short: the header promises tables that are not there.
    std::ifstream real(FontPath(), std::ios::binary);
    // Fixed at 2048 bytes, so the copy keeps the genuine start of the font but loses what lies
    // beyond it.
    std::string head(2048, '\0');
    real.read(head.data(), static_cast<std::streamsize>(head.size()));
    const TempFile truncated("truncated.ttf", head);
    EXPECT_EQ(Font::Load(truncated.path()), nullptr);

    // A real font followed by far more than any font holds (a sparse file, so the test stays small).
    std::ifstream whole(FontPath(), std::ios::binary);
    const TempFile huge("huge.ttf", std::string(std::istreambuf_iterator<char>(whole), {}));
    // 65 << 20 is 68,157,440 bytes. Growing the file leaves the complete font at its start and
    // fills the rest with zeros, so the size is what sets this file apart from one that loads.
    std::filesystem::resize_file(huge.path(), std::uintmax_t{65} << 20);
    EXPECT_EQ(Font::Load(huge.path()), nullptr);
}

TEST(FontLoad, ShippedFontsLoadWithTheirNames) {
    auto regular = Font::Load(FontPath("DejaVuSans.ttf"));
    auto bold = Font::Load(FontPath("DejaVuSans-Bold.ttf"));
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(regular->FamilyName(), "DejaVu Sans");
    EXPECT_NE(regular->Id(), bold->Id());
}

TEST_F(TextTest, LatinAndCyrillicLettersHaveGlyphsAndUnknownOnesMapToTheMissingSign) {
    for (char32_t c : {U'A', U'V', U'g', U'1', U'Э', U'т', U'а', U'п', U'Ё', U'ж', U'\uFFFD'})
        EXPECT_NE(font->GlyphIndex(c), 0u) << "U+" << std::hex << static_cast<unsigned>(c);
    // A private use character, one near the top of the Unicode range, and two values above
    // U+10FFFF, which are no characters at all; they all give index 0 and not an error.
    for (char32_t c : {char32_t{0xE000}, char32_t{0x10FFFD}, char32_t{0x110000}, char32_t{0xFFFFFFFF}})
        EXPECT_EQ(font->GlyphIndex(c), 0u) << "U+" << std::hex << static_cast<unsigned>(c);
}

TEST_F(TextTest, MetricsScaleWithThePixelSize) {
    const FontMetrics small = font->Metrics(16);
    const FontMetrics large = font->Metrics(64);
    EXPECT_GT(small.ascender, 0);
    EXPECT_LT(small.descender, 0);
    // The descender is negative, so subtracting it adds the depth below the baseline to the height
    // above it.
    EXPECT_GE(small.lineHeight, small.ascender - small.descender);
    // 64 / 16 = 4, and the tolerance accepts ratios from 3.7 to 4.3, so sizes need not scale
    // exactly.
    EXPECT_NEAR(large.ascender / small.ascender, 4.0f, 0.3f);
    EXPECT_NEAR(large.lineHeight / small.lineHeight, 4.0f, 0.3f);
    // Going back to a size made before gives the same answer (sizes are kept, not rebuilt wrongly).
    EXPECT_EQ(font->Metrics(16).ascender, small.ascender);
}

TEST_F(TextTest, KerningPullsAVTogether) {
    ASSERT_TRUE(font->HasKerning()) << "DejaVu Sans carries a kerning table";
    const std::uint32_t a = font->GlyphIndex(U'A');
    const std::uint32_t v = font->GlyphIndex(U'V');
    EXPECT_LT(font->Kerning(32, a, v), 0);
    // Kerning is negative here, so "less than" at 64 px means a stronger pull than at 16 px.
    EXPECT_LT(font->Kerning(64, a, v), font->Kerning(16, a, v)) << "kerning grows with the size";
    EXPECT_EQ(font->Kerning(32, font->GlyphIndex(U'H'), font->GlyphIndex(U'H')), 0);
    EXPECT_EQ(font->Kerning(32, 0, v), 0);
}

TEST_F(TextTest, RasterisesInkForLettersAndNoneForTheSpace) {
    GlyphImage image;
    ASSERT_TRUE(font->Rasterize(32, font->GlyphIndex(U'Э'), image));
    EXPECT_GT(image.width, 0);
    EXPECT_GT(image.height, 0);
    EXPECT_GT(image.advance, 0);
    EXPECT_GT(image.top, 0) << "a capital stands on the baseline";

    // The same image still holds the letter from above, so a blank glyph has to reset the
    // dimensions as well as report success.
    ASSERT_TRUE(font->Rasterize(32, font->GlyphIndex(U' '), image));
    EXPECT_EQ(image.width * image.height, 0);
    EXPECT_GT(image.advance, 0);

    // Absurd sizes and glyph numbers are refused or clamped, never a crash.
    EXPECT_FALSE(font->Rasterize(32, 0xFFFFFF, image));
    // Sizes 0 and 100000 still succeed, whereas the glyph number above is refused: only the size
    // is brought into range.
    EXPECT_TRUE(font->Rasterize(0, font->GlyphIndex(U'A'), image));
    EXPECT_TRUE(font->Rasterize(100000, font->GlyphIndex(U'.'), image));
}

}  // namespace
}  // namespace ts::test
