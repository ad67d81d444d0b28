#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "TextFixture.h"
#include "platform/core/Utf8.h"
#include "platform/text/TextLayout.h"
#include "support/AllocationCounter.h"

namespace ts::test {
namespace {

class LayoutTest : public TextTest {
protected:
    // The style borrows the fixture's font by raw pointer, so it must not outlive the test.
    TextStyle Style(int pixelSize = 32) const { return {.font = font.get(), .pixelSize = pixelSize}; }

    // Width of a text on one line, as the layout measures it.
    float Measure(const std::string& text, int pixelSize = 32) {
        // A separate layout keeps the quads in the member intact, so tests can measure between a
        // layout and its checks. The atlas is shared, so measuring may still add glyphs to it.
        TextLayout probe;
        TextStyle style = Style(pixelSize);
        // Without wrapping, the 1 x 1 rectangle passed below does not break the text. Newlines
        // would still split it, so callers pass single lines.
        style.wrap = false;
        probe.Layout(text, style, {0, 0, 1, 1}, atlas);
        return probe.Width();
    }

    // The ASCII letters and digits each laid-out line shows, spaces left out (they give no quads), and
    // '?' for any other glyph. Lines are told apart by their baselines.
    std::vector<std::string> Shown(const TextLayout& layout, int pixelSize = 32) {
        // Reverse map from glyph index to character, since quads carry only the glyph. It starts
        // at '!' because a space yields no quad.
        std::map<std::uint32_t, char> letters;
        for (char c = '!'; c <= '~'; ++c) letters[font->GlyphIndex(static_cast<char32_t>(c))] = c;
        std::vector<std::string> lines;
        // A value no real baseline reaches, so the first quad opens a line before lines.back() is
        // used.
        float lastBaseline = 1e9f;
        for (const GlyphQuad& q : layout.Quads()) {
            // Goes from the quad's top edge down by the glyph's height above the baseline. With y
            // 93, height 24 and top 17 the baseline is 93 + 24 - 17 = 100. The pixel size must be
            // the one the layout used, or top belongs to another glyph image and letters of one
            // line seem to sit on different baselines.
            const float baseline =
                q.y + q.height - static_cast<float>(atlas.Find(*font, pixelSize, q.glyph).top);
            // Exact comparison works because baselines lie on whole pixels, which a test below
            // checks.
            if (baseline != lastBaseline) lines.emplace_back();
            lastBaseline = baseline;
            lines.back() += letters.count(q.glyph) ? letters[q.glyph] : '?';
        }
        return lines;
    }

    // Bounding box of the quads. The limits start inside out, so the first quad replaces all four;
    // without quads left stays greater than right.
    struct Ink {
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    };
    static Ink InkOf(const TextLayout& layout) {
        Ink ink;
        for (const GlyphQuad& q : layout.Quads()) {
            ink.left = std::min(ink.left, q.x);
            ink.right = std::max(ink.right, q.x + q.width);
            ink.bottom = std::min(ink.bottom, q.y);
            ink.top = std::max(ink.top, q.y + q.height);
        }
        return ink;
    }

    // Reused across calls within a test, which also shows that nothing of an earlier text lingers.
    TextLayout layout;
};

TEST_F(LayoutTest, KerningNarrowsTheAVPair) {
    ASSERT_TRUE(font->HasKerning());
    const float kern = font->Kerning(32, font->GlyphIndex(U'A'), font->GlyphIndex(U'V'));
    ASSERT_LT(kern, 0);
    // The width of a line is the sum of its advances plus the kerning between neighbours, so the
    // pair comes out narrower than its two letters by exactly the kerning.
    EXPECT_FLOAT_EQ(Measure("AV"), Measure("A") + Measure("V") + kern);
    EXPECT_FLOAT_EQ(Measure("HH"), 2 * Measure("H")) << "no kerning between straight stems";

    // The V itself moves left by the kerning.
    layout.Layout("AV", Style(), {0, 0, 500, 100}, atlas);
    ASSERT_EQ(layout.Quads().size(), 2u);
    const AtlasGlyph& v = atlas.Find(*font, 32, font->GlyphIndex(U'V'));
    // A quad starts at the pen position plus the glyph's left bearing. The rectangle begins at 0,
    // so the pen before V is the advance of A plus the negative kerning.
    EXPECT_FLOAT_EQ(layout.Quads()[1].x, Measure("A") + kern + static_cast<float>(v.left));
}

TEST_F(LayoutTest, WrapsAtSpacesToStayWithinTheWidth) {
    // Includes the space between the words, so it is the narrowest width that still holds both on
    // one line.
    const float oneTwo = Measure("one two");
    struct Case {
        const char* text;
        float width;
        bool wrap;
        std::vector<std::string> lines;
    };
    // Widths come from measured text and not from fixed pixels. One pixel less than "one two"
    // moves "two" down, and "three" no longer fits beside it, which makes three lines. A word
    // wider than the rectangle gets a line of its own and sticks out; it is not split.
    const Case cases[] = {
        {"one two three", 1000, true, {"onetwothree"}},
        {"one two three", oneTwo, true, {"onetwo", "three"}},  // exactly as wide: still fits
        {"one two three", oneTwo - 1, true, {"one", "two", "three"}},
        {"one   two", Measure("one t"), true, {"one", "two"}},  // the whole run of spaces goes
        {"one two three", 10, false, {"onetwothree"}},          // no wrapping asked
        {"a extraordinarily b", Measure("a ex"), true, {"a", "extraordinarily", "b"}},  // overflows
        {"one\ntwo three", 1000, true, {"one", "twothree"}},
        {"one\n\nthree", 1000, true, {"one", "three"}},                  // the empty line has no quads
        {"Этап 1 Этап 2", Measure("Этап 1"), true, {"????1", "????2"}},  // Shown() names ASCII only
    };
    for (const Case& c : cases) {
        TextStyle style = Style();
        style.wrap = c.wrap;
        layout.Layout(c.text, style, {0, 0, c.width, 500}, atlas);
        EXPECT_EQ(Shown(layout), c.lines) << c.text << " in " << c.width << " px";
        // The row with the overlong word is the one wrapped case allowed to be wider than its
        // rectangle.
        const bool overflows = std::string(c.text).find("extraordinarily") != std::string::npos;
        if (c.wrap && !overflows) {
            EXPECT_LE(layout.Width(), c.width) << c.text;
        }
    }

    // Counted lines include empty ones, and a line begins at the left edge after a wrap.
    layout.Layout("one\n\nthree", Style(), {0, 0, 1000, 500}, atlas);
    EXPECT_EQ(layout.LineCount(), 3);
    layout.Layout("one   two", Style(), {10, 0, Measure("one t"), 500}, atlas);
    // The three spaces give no quads, so o, n, e are quads 0 to 2 and the t of "two" is quad 3.
    const GlyphQuad& t = layout.Quads()[3];
    // The tolerance leaves room for the left bearing of t, but not for spaces carried over from
    // the line above.
    EXPECT_NEAR(t.x, 10.0f, 3.0f) << "the spaces at the wrap take no room on the new line";
}

TEST_F(LayoutTest, NoWordStandsAloneOnTheLastLineAndADashKeepsToTheWordAfterIt) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Greedy would leave "ccc" alone; "bbb ccc" fits as well as "aaa bbb" did.
        {"aaa bbb ccc", Measure("aaa bbb"), {"aaa", "bbbccc"}},
        {"aaa bbb ccc ddd", Measure("aaa bbb ccc"), {"aaabbb", "cccddd"}},
        // Where the last line could not take another word, it keeps its one.
        {"a b extraordinarily", Measure("a b"), {"ab", "extraordinarily"}},
        {"one two three", Measure("one two") - 1, {"one", "two", "three"}},
        // A dash standing as a word does not end a line: it goes down with the word after it...
        {"stay — here now", Measure("stay — he"), {"stay", "?here", "now"}},
        // ...whatever the greedy break would have been; a hyphen inside a word is only a letter.
        {"wait — no", Measure("wait —"), {"wait", "?no"}},
        {"well-known words", Measure("well-known"), {"well-known", "words"}},
        // Each paragraph on its own.
        {"aaa bbb ccc\nddd", Measure("aaa bbb"), {"aaa", "bbbccc", "ddd"}},
    };
    for (const Case& c : cases) {
        layout.Layout(c.text, Style(), {0, 0, c.width, 500}, atlas);
        EXPECT_EQ(Shown(layout), c.lines) << c.text << " in " << c.width << " px";
        if (std::string(c.text).find("extraordinarily") == std::string::npos) {
            EXPECT_LE(layout.Width(), c.width) << c.text;
        }
    }
}

TEST_F(LayoutTest, AlignsTheBlockAndEachLineInsideTheRectangle) {
    const UiRect rect{100, 200, 400, 300};
    const FontMetrics m = font->Metrics(32);
    const float left = rect.x, right = rect.x + rect.width, centreX = rect.x + rect.width / 2;
    const float bottom = rect.y, top = rect.y + rect.height;
    for (TextAlignX ax : {TextAlignX::Left, TextAlignX::Center, TextAlignX::Right}) {
        for (TextAlignY ay : {TextAlignY::Top, TextAlignY::Middle, TextAlignY::Bottom}) {
            SCOPED_TRACE(testing::Message() << "x " << int(ax) << " y " << int(ay));
            TextStyle style = Style();
            style.alignX = ax;
            style.alignY = ay;
            layout.Layout("Этап 1\nStage 12", style, rect, atlas);
            ASSERT_EQ(layout.LineCount(), 2);
            EXPECT_FLOAT_EQ(layout.Height(), m.ascender - m.descender + m.lineHeight);
            EXPECT_FLOAT_EQ(layout.Width(), std::max(Measure("Этап 1"), Measure("Stage 12")));
            const Ink ink = InkOf(layout);
            // Ink sits inside the rectangle, and against the edge it is aligned to (side bearings of a
            // few pixels, the gap between ascender and capitals, descender room below the baseline).
            EXPECT_GE(ink.left, left);
            EXPECT_LE(ink.right, right);
            EXPECT_GE(ink.bottom, bottom);
            EXPECT_LE(ink.top, top);
            switch (ax) {
                case TextAlignX::Left:
                    EXPECT_LT(ink.left - left, 4);
                    break;
                case TextAlignX::Right:
                    EXPECT_LT(right - ink.right, 4);
                    break;
                case TextAlignX::Center:
                    EXPECT_NEAR((ink.left + ink.right) / 2, centreX, 3);
                    break;
            }
            // The digit 1 stands on the baseline, which gives both lines' baselines (quads 4 and 9).
            const float firstBaseline = layout.Quads()[4].y;
            const float lastBaseline = layout.Quads()[9].y;
            EXPECT_FLOAT_EQ(firstBaseline - lastBaseline, m.lineHeight);
            const float blockTop = firstBaseline + m.ascender;
            const float blockBottom = lastBaseline + m.descender;
            switch (ay) {
                case TextAlignY::Top:
                    EXPECT_NEAR(blockTop, top, 0.5f);
                    break;
                case TextAlignY::Bottom:
                    EXPECT_NEAR(blockBottom, bottom, 0.5f);
                    break;
                case TextAlignY::Middle:
                    EXPECT_NEAR((blockTop + blockBottom) / 2, (top + bottom) / 2, 0.5f);
                    break;
            }

            // Each line is aligned on its own: the shorter first line is shifted against the longer.
            const float shorter = layout.Width() - Measure("Этап 1");
            const float firstX = layout.Quads().front().x;
            layout.Layout("Stage 12", style, rect, atlas);
            const float alone = layout.Quads().front().x;
            const float shift = ax == TextAlignX::Left ? 0 : ax == TextAlignX::Center ? shorter / 2 : shorter;
            EXPECT_NEAR(firstX - alone, shift, 1.5f);
        }
    }
}

TEST_F(LayoutTest, BaselinesAreWholePixelsAndLineSpacingStretchesTheBlock) {
    TextStyle style = Style(21);
    // The rectangle's corner lies between pixels on purpose, so the quads are whole only if the
    // layout rounds their positions.
    layout.Layout("x\nx\nx", style, {0.3f, 0.7f, 300, 300}, atlas);
    const auto quads = layout.Quads();
    ASSERT_EQ(quads.size(), 3u);
    for (const GlyphQuad& q : quads) {
        EXPECT_EQ(q.x, std::round(q.x));
        EXPECT_EQ(q.y, std::round(q.y));
    }
    // Saved now, as the next call overwrites the height.
    const float normal = layout.Height();
    style.lineSpacing = 2;
    layout.Layout("x\nx\nx", style, {0, 0, 300, 300}, atlas);
    // Three lines have two gaps. Doubling the spacing adds one line height per gap, so the block
    // grows by two; the first line's own height does not stretch.
    EXPECT_FLOAT_EQ(layout.Height() - normal, 2 * font->Metrics(21).lineHeight);
}

TEST_F(LayoutTest, BrokenBytesShowTheReplacementSignAndMissingGlyphsTheMissingSign) {
    const std::uint32_t replacement = font->GlyphIndex(utf8::kReplacement);
    // Were the replacement sign missing from the font it would also be glyph 0, and the two signs
    // checked here could not be told apart.
    ASSERT_NE(replacement, 0u);
    // FF can never start a sequence, C3 lacks its second byte before B, and E2 82 is cut off by
    // the end. Each gives one sign, the last one despite its two bytes, so five glyphs result. The
    // literal is split because "\xC3B" would be read as one longer hex escape.
    layout.Layout(
        "A\xFF\xC3"
        "B\xE2\x82",
        Style(), {0, 0, 500, 100}, atlas);
    std::vector<std::uint32_t> glyphs;
    for (const GlyphQuad& q : layout.Quads()) glyphs.push_back(q.glyph);
    const std::vector<std::uint32_t> expected = {font->GlyphIndex(U'A'), replacement, replacement,
                                                 font->GlyphIndex(U'B'), replacement};
    EXPECT_EQ(glyphs, expected);

    layout.Layout("A\uE000B", Style(), {0, 0, 500, 100}, atlas);
    ASSERT_EQ(layout.Quads().size(), 3u);
    const GlyphQuad& missing = layout.Quads()[1];
    EXPECT_EQ(missing.glyph, 0u);
    const AtlasGlyph& sign = atlas.Find(*font, 32, 0);
    // u0 is a fraction of the atlas width; multiplying by the width gives back the pixel column
    // where the missing sign is stored.
    EXPECT_FLOAT_EQ(missing.u0 * static_cast<float>(atlas.Width()), static_cast<float>(sign.x));
    EXPECT_FLOAT_EQ(missing.width, static_cast<float>(sign.width));

    // Carriage returns (lines from files with CR LF ends), tabs and other controls draw nothing.
    layout.Layout("A\r\n\tB\x01\x7F", Style(), {0, 0, 500, 100}, atlas);
    // Only A and B leave quads. The line feed still starts a new line, which makes two.
    EXPECT_EQ(layout.Quads().size(), 2u);
    EXPECT_EQ(layout.LineCount(), 2);
}

TEST_F(LayoutTest, QuadsCoverTheirGlyphsInkInTheAtlas) {
    TextStyle style = Style(28);
    style.colour = {0.2f, 0.4f, 0.6f, 0.8f};
    layout.Layout("Этап 1: Ёж & AV", style, {0, 0, 1000, 100}, atlas);
    // Eleven visible characters: five in the first word and its digit, the colon, two Cyrillic
    // letters, the ampersand, A and V. The four spaces add none.
    ASSERT_EQ(layout.Quads().size(), 11u);
    const float w = static_cast<float>(atlas.Width());
    const float h = static_cast<float>(atlas.Height());
    for (const GlyphQuad& q : layout.Quads()) {
        // Texture span and quad size match in pixels, so a glyph is drawn at the scale it was
        // rasterised at.
        EXPECT_FLOAT_EQ((q.u1 - q.u0) * w, q.width);
        EXPECT_FLOAT_EQ((q.v1 - q.v0) * h, q.height);
        EXPECT_GT(q.v1, q.v0) << "v grows down the atlas, as in the picture convention";
        EXPECT_GT(InkIn(atlas, static_cast<int>(q.u0 * w), static_cast<int>(q.v0 * h),
                        static_cast<int>(q.width), static_cast<int>(q.height)),
                  0u);
        EXPECT_EQ(q.colour, style.colour);
    }
}

TEST_F(LayoutTest, NoFontNoSizeOrNoTextLaysOutNothing) {
    struct Case {
        const char* name;
        Font* font;
        int size;
        const char* text;
    };
    const Case cases[] = {{"no font", nullptr, 32, "Stage"},
                          {"zero size", font.get(), 0, "Stage"},
                          {"negative size", font.get(), -5, "Stage"},
                          {"empty text", font.get(), 32, ""}};
    for (const Case& c : cases) {
        layout.Layout("Stage", Style(), {0, 0, 100, 100}, atlas);  // leave something behind first
        // Each case must also wipe the results of the call above; an early return that kept them
        // would show up in the checks below.
        layout.Layout(c.text, {.font = c.font, .pixelSize = c.size}, {0, 0, 100, 100}, atlas);
        EXPECT_TRUE(layout.Quads().empty()) << c.name;
        EXPECT_EQ(layout.Width(), 0) << c.name;
        EXPECT_EQ(layout.Height(), 0) << c.name;
        EXPECT_EQ(layout.LineCount(), 0) << c.name;
    }
}

TEST_F(LayoutTest, LayingOutTheSameTextAgainAllocatesNothing) {
    const std::string text = "Этап 3: solve 5 more puzzles to open it. Решите ещё 5 головоломок!";
    TextStyle style = Style(30);
    style.alignX = TextAlignX::Center;
    style.alignY = TextAlignY::Middle;
    // The first pass may allocate: it fills the atlas and grows the layout's buffers. Counting
    // starts after it.
    layout.Layout(text, style, {0, 0, 320, 400}, atlas);
    // Makes sure the text really wraps, so the passes counted below go through line breaking too.
    ASSERT_GT(layout.LineCount(), 2);
    const long before = AllocationCount();
    for (int i = 0; i < 10; ++i) layout.Layout(text, style, {0, 0, 320, 400}, atlas);
    // A shorter text has to fit into the storage already held.
    layout.Layout("Этап 3", style, {0, 0, 320, 400}, atlas);  // shorter text, same glyphs
    EXPECT_EQ(AllocationCount() - before, 0);
}

TEST_F(LayoutTest, LayoutGoesStaleWhenTheAtlasClearsAndIsRedoneInAFreshOne) {
    layout.Layout("Stage", Style(), {0, 0, 500, 100}, atlas);
    EXPECT_TRUE(layout.IsCurrent(atlas));
    GlyphAtlas other;
    // Neither atlas has been cleared at this point, so staleness also covers being asked about an
    // atlas the layout was not made in.
    EXPECT_FALSE(layout.IsCurrent(other));
    atlas.Clear();
    EXPECT_FALSE(layout.IsCurrent(atlas));

    // A small atlas that fills up while a text is being laid out: either the layout reports itself
    // stale, or every quad shows real ink (no quad points at a glyph wiped by the clear).
    bool clearedDuringLayout = false;
    // Each round puts one more letter in beforehand, from none up to a to w, which moves the point
    // where the atlas runs full across the start, middle and end of the layout.
    for (int fillers = 0; fillers < 24; ++fillers) {
        GlyphAtlas small({.width = 96, .height = 96});
        for (int i = 0; i < fillers; ++i)
            small.Find(*font, 26, font->GlyphIndex(static_cast<char32_t>(U'a' + i)));
        // Read after the fillers, as they may clear the atlas themselves; from here on a change
        // can only come from the layout.
        const std::uint32_t generation = small.Generation();
        layout.Layout("ЖЭW", Style(26), {0, 0, 500, 100}, small);
        clearedDuringLayout |= small.Generation() != generation;
        // Holds even if the atlas cleared halfway through. Quads made before the clear would then
        // point at wiped pixels, so they have to be made anew for the layout to count as current.
        ASSERT_TRUE(layout.IsCurrent(small)) << fillers;
        for (const GlyphQuad& q : layout.Quads())
            EXPECT_GT(InkIn(small, static_cast<int>(q.u0 * 96), static_cast<int>(q.v0 * 96),
                            static_cast<int>(q.width), static_cast<int>(q.height)),
                      0u)
                << fillers;
    }
    // Without this the loop could pass with an atlas that never ran full, and the case it is meant
    // for would go untested.
    EXPECT_TRUE(clearedDuringLayout);
}

}  // namespace
}  // namespace ts::test
