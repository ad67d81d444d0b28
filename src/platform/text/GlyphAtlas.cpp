/*
 * Packs glyph bitmaps into one byte-per-pixel buffer and remembers where each one landed. Find
 * drives it: a cache miss is rasterised, Place picks a spot, the rows are copied in and AddDirty
 * widens the area to upload. The buffer, the shelves, the next shelf row and the glyph map
 * describe one shared state, so Clear resets them together and raises the generation.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/text/Font.h"

namespace ts {
namespace {

// Glyph indices of TrueType and OpenType faces are 16-bit, pixel sizes are clamped below 2^16.
std::uint64_t KeyOf(const Font& font, int pixelSize, std::uint32_t glyph) {
    // The masks keep each part in its own bits, so parts cannot spill into each other. Font 2,
    // size 32, glyph 5 gives 0x200200005.
    return (std::uint64_t{font.Id()} << 32) | (std::uint64_t(pixelSize & 0xFFFF) << 16) | (glyph & 0xFFFF);
}

constexpr int kShelfStep = 4;  // shelf heights round up to this, so neighbouring sizes share shelves

}  // namespace

// Sizes are clamped to at least 1, so the buffer is never empty and callers can divide by Width()
// and Height(). The parameter hides the member of the same name, hence this-> in the body.
GlyphAtlas::GlyphAtlas(GlyphAtlasSettings settings)
    : settings(settings),
      width(std::max(settings.width, 1)),
      height(std::max(settings.height, 1)),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {
    this->settings.padding = std::max(settings.padding, 0);
    nextShelfY = this->settings.padding;
    dirty = {0, 0, width, height};
}

void GlyphAtlas::Clear() {
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    shelves.clear();
    glyphs.clear();
    nextShelfY = settings.padding;
    dirty = {0, 0, width, height};
    ++generation;
}

const AtlasGlyph& GlyphAtlas::Find(Font& font, int pixelSize, std::uint32_t glyph) {
    const std::uint64_t key = KeyOf(font, pixelSize, glyph);
    if (auto found = glyphs.find(key); found != glyphs.end()) return found->second;

    AtlasGlyph entry;
    GlyphImage image;
    if (font.Rasterize(pixelSize, glyph, image)) {
        entry.advance = image.advance;
        entry.left = image.left;
        entry.top = image.top;
        int x = 0;
        int y = 0;
        const bool hasInk = image.width > 0 && image.height > 0;
        bool placed = hasInk && Place(image.width, image.height, x, y);
        // Place leaves the shelves unchanged when it fails. The retry starts from an empty atlas,
        // so it fails only for a glyph that exceeds the bitmap once padding is added.
        if (hasInk && !placed) {
            Clear();
            placed = Place(image.width, image.height, x, y);
        }
        if (placed) {
            entry.width = image.width;
            entry.height = image.height;
            entry.x = x;
            entry.y = y;
            // Rows are copied one at a time because the image's pitch and the atlas width differ.
            // The signed offset also allows a negative pitch.
            for (int row = 0; row < image.height; ++row) {
                std::memcpy(&pixels[static_cast<std::size_t>(y + row) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)],
                            image.pixels + static_cast<std::ptrdiff_t>(row) * image.pitch,
                            static_cast<std::size_t>(image.width));
            }
            AddDirty(x, y, image.width, image.height);
        }
    }
    // Stored after any Clear above, so the new entry survives it. Failed glyphs are stored too, so
    // they are not rasterised again on each request.
    return glyphs.emplace(key, entry).first->second;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    const int pad = settings.padding;
    const int needW = w + pad;  // the gap to the right neighbour; the left gap belongs to the previous one
    const int needH = h + pad;
    if (w + 2 * pad > width || h + 2 * pad > height) return false;

    // Best height fit among the shelves with room; a shelf much taller than the glyph is only taken
    // when no new shelf can be opened.
    Shelf* best = nullptr;
    for (auto& shelf : shelves) {
        if (shelf.height < needH || shelf.x + needW > width) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    // With needH 21 the allowed slack is max(4, 10) = 10 rows, so a shelf of 31 is snug and one of
    // 32 is not.
    const bool bestIsSnug = best && best->height - needH <= std::max(kShelfStep, needH / 2);
    if (!bestIsSnug) {
        // A needH of 21 rounds up to 24; near the bottom the shelf is cut to the rows left, and
        // opens only if the glyph still fits.
        const int shelfH = std::min((needH + kShelfStep - 1) / kShelfStep * kShelfStep, height - nextShelfY);
        if (shelfH >= needH) {
            shelves.push_back({nextShelfY, shelfH, pad});
            nextShelfY += shelfH;
            // push_back may move the shelves, so best must be taken again here.
            best = &shelves.back();
        }
    }
    if (!best) return false;
    x = best->x;
    y = best->y;
    best->x += needW;
    return true;
}

void GlyphAtlas::AddDirty(int x, int y, int w, int h) {
    // An empty rectangle is replaced, not merged, or its (0, 0) corner would stretch the result to
    // the origin.
    if (dirty.Empty()) {
        dirty = {x, y, w, h};
        return;
    }
    const int x0 = std::min(dirty.x, x);
    const int y0 = std::min(dirty.y, y);
    const int x1 = std::max(dirty.x + dirty.width, x + w);
    const int y1 = std::max(dirty.y + dirty.height, y + h);
    dirty = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ts
