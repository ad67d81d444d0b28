#pragma once
// Lays out one text inside a rectangle and turns it into glyph quads for the sprite renderer.
//
// Input is UTF-8 (ill-formed bytes show as U+FFFD, the replacement sign). Lines break at every '\n'
// and, when wrapping, at spaces (U+0020 only) so that no line is wider than the rectangle; the spaces at
// a wrap are dropped. A dash standing as a word ("—", "–", "-") keeps to the word after it (no break
// after it), and a paragraph whose last line would hold a single word takes a word down from the line
// above where the last line still fits, so that no word stands alone at the end. A single word wider than the rectangle keeps its line and overflows it rather
// than being cut. Other control characters (a carriage return at the end of a line, tabs) take no room
// and draw nothing. The block is then aligned inside the rectangle, and each line on its own.
//
// Positions are pixels from the bottom-left corner, y up. Baselines and line starts are rounded to
// whole pixels so glyphs stay crisp. A layout keeps its buffers: laying out again, with glyphs already
// in the atlas, allocates nothing.
//
// The quads point into the atlas of the generation they were made in; when IsCurrent() turns false
// (the atlas was cleared to make room), lay the text out again before drawing it.
#include <cstdint>
#include <glm/vec4.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/UiRect.h"
#include "platform/text/GlyphAtlas.h"

namespace ts {

class Font;

enum class TextAlignX : std::uint8_t { Left, Center, Right };
enum class TextAlignY : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
    Font* font = nullptr;          // not owned; no font lays out nothing
    int pixelSize = 32;            // em height in pixels; 0 or less lays out nothing
    glm::vec4 colour{1, 1, 1, 1};  // straight-alpha RGBA, 0 to 1, copied into every quad
    TextAlignX alignX = TextAlignX::Left;
    TextAlignY alignY = TextAlignY::Top;
    bool wrap = true;          // break at spaces to stay within the rectangle's width
    float lineSpacing = 1.0f;  // baseline distance as a multiple of the font's line height
};

// One glyph to draw. (x, y) is the bottom-left corner in pixels, y up. (u0, v0) is the atlas coordinate
// of the glyph's top-left corner and (u1, v1) of its bottom-right, with (0, 0) the first byte of
// GlyphAtlas::Pixels(): the same convention as the sprite batch's picture coordinates.
struct GlyphQuad {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    float u0 = 0;
    float v0 = 0;
    float u1 = 0;
    float v1 = 0;
    glm::vec4 colour{1, 1, 1, 1};
    std::uint32_t glyph = 0;  // the font's glyph index (0: the missing-glyph sign)
};

class TextLayout {
public:
    // Replaces the previous result. Rasterises glyphs the atlas lacks.
    void Layout(std::string_view text, const TextStyle& style, const UiRect& rect, GlyphAtlas& atlas);

    // Glyphs with ink, in text order; blank glyphs (spaces) give no quad. Valid until the next Layout.
    std::span<const GlyphQuad> Quads() const { return quads; }
    // The laid-out block: the widest line's advance width, and from the first line's ascender to the
    // last line's descender. Zero for an empty text.
    float Width() const { return width; }
    float Height() const { return height; }
    int LineCount() const { return static_cast<int>(lines.size()); }

    // False once the atlas has been cleared (or when laid out against another atlas).
    bool IsCurrent(const GlyphAtlas& atlas) const {
        return &atlas == laidOutIn && atlas.Generation() == generation;
    }

private:
    struct Item {
        char32_t codePoint = 0;
        float kern = 0;  // to the previous glyph of the same paragraph
        AtlasGlyph glyph;
        std::uint32_t index = 0;
    };
    struct Line {
        std::size_t first = 0;  // items [first, last)
        std::size_t last = 0;
        float width = 0;  // advance width without trailing spaces
    };

    void Shape(std::string_view text, Font& font, int pixelSize, GlyphAtlas& atlas);
    void BreakLines(float maxWidth, bool wrap);
    // Whether the line starting at item `start` may break at the space `space`.
    bool BreaksAt(std::size_t space, std::size_t start) const;
    // The advance width of items [first, last) up to their last non-space glyph.
    float ContentWidth(std::size_t first, std::size_t last) const;
    // A paragraph's last line of one word takes the word before it along, where both then fit.
    void AvoidLoneLastWord(std::size_t firstLine, float maxWidth);

    std::vector<Item> items;
    std::vector<Line> lines;
    std::vector<GlyphQuad> quads;
    float width = 0;
    float height = 0;
    const GlyphAtlas* laidOutIn = nullptr;
    std::uint32_t generation = 0;
};

}  // namespace ts
