/*
 * Checks how glyphs are packed into the atlas, cached there and reported for upload. A lookup
 * takes a font, a pixel size and a glyph index, rasterises on first use and returns the place of
 * the glyph; later lookups with the same three values return the same place. New glyphs widen the
 * dirty rectangle until the atlas is marked as uploaded. An atlas that runs out of room clears
 * itself and raises its generation, which makes places handed out earlier worthless.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TextFixture.h"
#include "platform/text/Font.h"
#include "platform/text/GlyphAtlas.h"

namespace ts::test {
namespace {

// Two rectangles overlap when their spans cross on both axes. The comparisons are strict, so
// neighbours that merely touch do not count: with x 1 and width 10 against x 11, the test 11 < 1 +
// 10 fails.
bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(TextTest, LatinAndCyrillicGlyphsLandInTheAtlasWithInk) {
    std::vector<AtlasGlyph> placed;
    for (char32_t c : {U'A', U'g', U'1', U'Э', U'т', U'а', U'п', U'Ж'}) {
        const AtlasGlyph g = atlas.Find(*font, 32, font->GlyphIndex(c));
        ASSERT_GT(g.width, 0);
        ASSERT_GT(g.height, 0);
        EXPECT_GT(InkIn(atlas, g.x, g.y, g.width, g.height), 0u) << static_cast<unsigned>(c);
        EXPECT_GE(g.x, 1);  // the padding keeps glyphs off the edge
        EXPECT_GE(g.y, 1);
        EXPECT_LE(g.x + g.width, atlas.Width() - 1);
        // Compares with every glyph placed so far, so after the loop each pair has been checked
        // once.
        for (const AtlasGlyph& other : placed) EXPECT_FALSE(Overlap(g, other));
        placed.push_back(g);
    }
    EXPECT_EQ(atlas.GlyphCount(), placed.size());
}

TEST_F(TextTest, TheSameGlyphIsRasterisedOnceAndEachSizeApart) {
    const std::uint32_t a = font->GlyphIndex(U'a');
    const AtlasGlyph first = atlas.Find(*font, 24, a);
    const AtlasGlyph again = atlas.Find(*font, 24, a);
    EXPECT_EQ(first.x, again.x);
    EXPECT_EQ(first.y, again.y);
    EXPECT_EQ(atlas.GlyphCount(), 1u);
    const AtlasGlyph bigger = atlas.Find(*font, 48, a);
    EXPECT_EQ(atlas.GlyphCount(), 2u);
    EXPECT_GT(bigger.height, first.height);
    EXPECT_FALSE(Overlap(first, bigger));

    // Another font with the same glyph index is another entry.
    auto bold = Font::Load(FontPath("DejaVuSans-Bold.ttf"));
    ASSERT_NE(bold, nullptr);
    // The lookup goes by the bold font's own index. Whether or not it equals the regular one, the
    // font is part of the key, so the count rises to 3.
    atlas.Find(*bold, 24, bold->GlyphIndex(U'a'));
    EXPECT_EQ(atlas.GlyphCount(), 3u);
}

TEST_F(TextTest, DirtyRectangleCoversNewGlyphsUntilUploaded) {
    EXPECT_EQ(atlas.Dirty().width, atlas.Width()) << "a new atlas must be uploaded whole";
    // A new atlas is dirty all over, which would cover any glyph; marking it as uploaded makes the
    // rectangle below come from the two lookups alone.
    atlas.MarkUploaded();
    EXPECT_TRUE(atlas.Dirty().Empty());

    const AtlasGlyph g = atlas.Find(*font, 40, font->GlyphIndex(U'Ж'));
    const AtlasGlyph h = atlas.Find(*font, 40, font->GlyphIndex(U'W'));
    const AtlasRect dirty = atlas.Dirty();
    for (const AtlasGlyph& glyph : {g, h}) {
        EXPECT_LE(dirty.x, glyph.x);
        EXPECT_LE(dirty.y, glyph.y);
        EXPECT_GE(dirty.x + dirty.width, glyph.x + glyph.width);
        EXPECT_GE(dirty.y + dirty.height, glyph.y + glyph.height);
    }
    atlas.MarkUploaded();
    atlas.Find(*font, 40, font->GlyphIndex(U'Ж'));  // already there
    atlas.Find(*font, 40, font->GlyphIndex(U' '));  // blank: takes no room
    EXPECT_TRUE(atlas.Dirty().Empty());
}

TEST_F(TextTest, FullAtlasClearsItselfAndStartsAgain) {
    GlyphAtlas small({.width = 64, .height = 64});
    // Starts with nothing dirty, so the full width seen at the end comes from a clear and not from
    // the atlas being new.
    small.MarkUploaded();
    const std::uint32_t generation = small.Generation();
    const char32_t letters[] = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int count = 0;
    for (const char32_t* c = letters; *c; ++c) {
        const AtlasGlyph g = small.Find(*font, 24, font->GlyphIndex(*c));
        ASSERT_GT(g.width, 0);
        EXPECT_LE(g.x + g.width, 64);
        EXPECT_LE(g.y + g.height, 64);
        // Ink has to be checked right after the lookup, because a later letter may clear the atlas
        // and wipe this one.
        EXPECT_GT(InkIn(small, g.x, g.y, g.width, g.height), 0u);  // the newest glyph is always there
        ++count;
    }
    EXPECT_GT(small.Generation(), generation) << "26 capitals at 24 px cannot share 64 x 64 pixels";
    // The count covers entries made since the last clear, so it falls short of the 26 lookups.
    EXPECT_LT(small.GlyphCount(), static_cast<std::size_t>(count));
    EXPECT_EQ(small.Dirty().width, 64) << "after a clear the whole atlas goes up again";
}

TEST_F(TextTest, GlyphLargerThanTheAtlasGetsAnEntryWithoutInk) {
    GlyphAtlas tiny({.width = 16, .height = 16});
    const AtlasGlyph g = tiny.Find(*font, 200, font->GlyphIndex(U'W'));
    EXPECT_EQ(g.width, 0);
    EXPECT_GT(g.advance, 0) << "text still advances past it";
    // And the atlas still works for glyphs that fit.
    const AtlasGlyph dot = tiny.Find(*font, 8, font->GlyphIndex(U'.'));
    EXPECT_GT(dot.width, 0);
}

TEST_F(TextTest, MissingGlyphSignHasInk) {
    // U+E000 is not in the font and maps to glyph 0, which goes through the atlas like any other
    // glyph.
    const AtlasGlyph missing = atlas.Find(*font, 32, font->GlyphIndex(char32_t{0xE000}));
    ASSERT_GT(missing.width, 0) << "glyph 0 of DejaVu Sans is a box";
    EXPECT_GT(InkIn(atlas, missing.x, missing.y, missing.width, missing.height), 0u);
}

}  // namespace
}  // namespace ts::test
