#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Utf8.h"
#include "platform/text/Font.h"

namespace ts {
namespace {

constexpr char32_t kSpace = U' ';
constexpr char32_t kNewLine = U'\n';
constexpr float kFitSlack = 0.01f;  // pixels; a line exactly as wide as the rectangle still fits

// Covers the controls below 0x20, DEL and 0x80 to 0x9F. The newline is among them, so Shape has to
// test for it first.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

bool IsDash(char32_t c) {
    return c == U'\u2014' || c == U'\u2013' || c == U'-';
}

}  // namespace

void TextLayout::Shape(std::string_view text, Font& font, int pixelSize, GlyphAtlas& atlas) {
    items.clear();
    std::uint32_t previous = 0;  // glyph before this one in the paragraph; 0 at a paragraph's start
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = utf8::Next(text, pos);
        if (c == kNewLine) {
            Item item;
            item.codePoint = c;
            items.push_back(item);
            previous = 0;
            continue;
        }
        // previous is left alone, so the glyphs on either side of a dropped control character
        // still kern with each other.
        if (IsControl(c)) continue;
        Item item;
        item.codePoint = c;
        item.index = font.GlyphIndex(c);
        // Index 0 doubles as "no previous glyph", so a glyph that follows the missing-glyph sign
        // gets no kerning either.
        item.kern = previous != 0 ? font.Kerning(pixelSize, previous, item.index) : 0.0f;
        // Copied into the item, because the reference Find returns lasts only until the next Find.
        item.glyph = atlas.Find(font, pixelSize, item.index);
        previous = item.index;
        items.push_back(item);
    }
}

bool TextLayout::BreaksAt(std::size_t space, std::size_t start) const {
    // A space after some content, but not after a dash standing as a word of its own ("— keep
    // going"): the dash stays with the word that follows it.
    std::size_t before = space;
    while (before > start && items[before - 1].codePoint == kSpace) --before;
    if (before == start) return false;
    if (!IsDash(items[before - 1].codePoint)) return true;
    return !(before - 1 == start || items[before - 2].codePoint == kSpace);
}

float TextLayout::ContentWidth(std::size_t first, std::size_t last) const {
    float pen = 0;
    float contentEnd = 0;
    for (std::size_t i = first; i < last; ++i) {
        pen += items[i].glyph.advance + (i > first ? items[i].kern : 0.0f);
        if (items[i].codePoint != kSpace) contentEnd = pen;
    }
    return contentEnd;
}

void TextLayout::AvoidLoneLastWord(std::size_t firstLine, float maxWidth) {
    if (lines.size() < firstLine + 2) return;
    Line& last = lines.back();
    Line& above = lines[lines.size() - 2];
    for (std::size_t i = last.first; i < last.last; ++i)
        if (items[i].codePoint == kSpace && BreaksAt(i, last.first) && ContentWidth(i, last.last) > 0)
            return;  // the last line holds more than one word already
    // The latest break in the line above that leaves it a word, if the last line then still fits.
    for (std::size_t i = above.last; i-- > above.first;) {
        if (items[i].codePoint != kSpace || !BreaksAt(i, above.first)) continue;
        std::size_t start = i;
        while (start < above.last && items[start].codePoint == kSpace) ++start;
        if (start >= above.last) continue;  // only spaces after it
        const float width = ContentWidth(start, last.last);
        if (width > maxWidth + kFitSlack) return;
        // The break moves to the space before the moved word; the last line starts at it.
        std::size_t end = i;
        while (end > above.first && items[end - 1].codePoint == kSpace) --end;
        above.last = i;
        above.width = ContentWidth(above.first, end);
        last.first = start;
        last.width = width;
        return;
    }
}

void TextLayout::BreakLines(float maxWidth, bool wrap) {
    lines.clear();
    if (items.empty()) return;
    std::size_t paragraph = 0;
    while (true) {
        std::size_t end = paragraph;
        while (end < items.size() && items[end].codePoint != kNewLine) ++end;
        const std::size_t firstLine = lines.size();

        std::size_t start = paragraph;
        while (true) {
            float pen = 0;
            float contentEnd = 0;  // pen after the line's last non-space glyph
            bool hasContent = false;
            std::size_t lastSpace = end;  // a space after some content: where the line may break
            float widthAtSpace = 0;
            bool broke = false;
            for (std::size_t i = start; i < end; ++i) {
                const Item& item = items[i];
                const float advance = item.glyph.advance + (i > start ? item.kern : 0.0f);
                if (item.codePoint == kSpace) {
                    if (hasContent && BreaksAt(i, start)) {
                        lastSpace = i;
                        widthAtSpace = contentEnd;
                    }
                    pen += advance;
                    continue;
                }
                const float next = pen + advance;
                if (wrap && lastSpace < end && next > maxWidth + kFitSlack) {
                    lines.push_back({start, lastSpace, widthAtSpace});
                    start = lastSpace;
                    while (start < end && items[start].codePoint == kSpace) ++start;
                    broke = true;
                    break;
                }
                pen = next;
                contentEnd = pen;
                hasContent = true;
            }
            if (!broke) {
                lines.push_back({start, end, contentEnd});
                break;
            }
        }
        if (wrap) AvoidLoneLastWord(firstLine, maxWidth);
        if (end >= items.size()) break;
        paragraph = end + 1;  // past the '\n'; a final '\n' opens one more, empty line
    }
}

void TextLayout::Layout(std::string_view text, const TextStyle& style, const UiRect& rect,
                        GlyphAtlas& atlas) {
    items.clear();
    lines.clear();
    quads.clear();
    width = 0;
    height = 0;
    laidOutIn = &atlas;
    generation = atlas.Generation();
    if (style.font == nullptr || style.pixelSize <= 0 || text.empty()) return;
    Font& font = *style.font;

    // If the atlas had to clear itself while this text was being rasterised, the glyphs met before
    // the clear are gone: shape once more into the fresh atlas. A text too big for the whole atlas
    // stays stale after the second pass, which IsCurrent() then reports.
    const std::uint32_t before = atlas.Generation();
    Shape(text, font, style.pixelSize, atlas);
    if (atlas.Generation() != before) {
        const std::uint32_t second = atlas.Generation();
        Shape(text, font, style.pixelSize, atlas);
        generation = atlas.Generation() == second ? second : 0;
    }

    BreakLines(rect.width, style.wrap);
    if (lines.empty()) return;

    const FontMetrics metrics = font.Metrics(style.pixelSize);
    const float step = metrics.lineHeight * style.lineSpacing;
    const float lineCount = static_cast<float>(lines.size());
    height = metrics.ascender - metrics.descender + (lineCount - 1) * step;
    for (const Line& line : lines) width = std::max(width, line.width);

    float firstBaseline = 0;
    switch (style.alignY) {
        case TextAlignY::Top:
            firstBaseline = rect.y + rect.height - metrics.ascender;
            break;
        case TextAlignY::Middle:
            firstBaseline = rect.y + (rect.height + height) * 0.5f - metrics.ascender;
            break;
        case TextAlignY::Bottom:
            firstBaseline = rect.y - metrics.descender + (lineCount - 1) * step;
            break;
    }

    const float invW = 1.0f / static_cast<float>(atlas.Width());
    const float invH = 1.0f / static_cast<float>(atlas.Height());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        const float baseline = std::round(firstBaseline - static_cast<float>(n) * step);
        float originX = rect.x;
        if (style.alignX == TextAlignX::Center) originX += (rect.width - line.width) * 0.5f;
        if (style.alignX == TextAlignX::Right) originX += rect.width - line.width;
        originX = std::round(originX);

        float pen = 0;
        for (std::size_t i = line.first; i < line.last; ++i) {
            const Item& item = items[i];
            if (i > line.first) pen += item.kern;
            const AtlasGlyph& g = item.glyph;
            if (g.width > 0 && g.height > 0) {
                GlyphQuad quad;
                quad.x = originX + pen + static_cast<float>(g.left);
                quad.y = baseline + static_cast<float>(g.top - g.height);
                quad.width = static_cast<float>(g.width);
                quad.height = static_cast<float>(g.height);
                quad.u0 = static_cast<float>(g.x) * invW;
                quad.v0 = static_cast<float>(g.y) * invH;
                quad.u1 = static_cast<float>(g.x + g.width) * invW;
                quad.v1 = static_cast<float>(g.y + g.height) * invH;
                quad.colour = style.colour;
                quad.glyph = item.index;
                quads.push_back(quad);
            }
            pen += g.advance;
        }
    }
}

}  // namespace ts
