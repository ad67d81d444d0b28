#pragma once
// One 8-bit coverage bitmap holding every glyph that text on screen uses, packed on shelves.
//
// Glyphs are rasterised on first request, per (font, pixel size, glyph index), and then stay. The
// renderer uploads Pixels() as a one-channel texture used as alpha: Dirty() is the rectangle that
// changed since its last upload, which it then acknowledges with MarkUploaded().
//
// When a glyph no longer fits, the atlas clears itself completely and starts over with that glyph,
// and Generation() goes up. Quads laid out in an older generation point at glyphs that are gone:
// layouts remember the generation they used (TextLayout::IsCurrent) and are laid out again. The game
// shows a few dozen short labels, far below what a 1024 x 1024 atlas holds, so this simple policy costs
// nothing in play and keeps the atlas small on phones. A glyph larger than the whole atlas gets a blank
// entry (its advance, no ink) rather than a failure.
//
// The atlas is CPU-only; it never touches the GPU. Single-threaded, like the fonts it reads.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace ts {

class Font;

// A rectangle of atlas pixels; rows count from the start of Pixels(), which is texture row 0 (v = 0).
struct AtlasRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// Where one rasterised glyph lives and how it sits on the pen.
struct AtlasGlyph {
    float advance = 0;  // pen advance in pixels, before kerning
    int left = 0;       // pen position to the bitmap's left column, pixels
    int top = 0;        // baseline up to the bitmap's top row, pixels
    int width = 0;      // bitmap size; 0 for blank glyphs (the space), which take no atlas room
    int height = 0;
    int x = 0;  // the bitmap's top-left pixel in the atlas
    int y = 0;
};

struct GlyphAtlasSettings {
    int width = 1024;  // atlas size in pixels
    int height = 1024;
    int padding = 1;  // empty pixels around every glyph, so linear filtering never picks up a neighbour
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(GlyphAtlasSettings settings = {});

    // The glyph's entry, rasterised on first use (which may clear the atlas, see above). The reference
    // is valid until the next Find or Clear. A glyph that FreeType cannot load gives a blank entry.
    const AtlasGlyph& Find(Font& font, int pixelSize, std::uint32_t glyph);

    int Width() const { return width; }
    int Height() const { return height; }
    // Width() x Height() coverage bytes, row after row with no gaps.
    std::span<const std::uint8_t> Pixels() const { return pixels; }

    // Pixels changed since the last MarkUploaded(); empty when nothing changed.
    AtlasRect Dirty() const { return dirty; }
    void MarkUploaded() { dirty = {}; }

    // Goes up by one each time the atlas is cleared; starts at 1.
    std::uint32_t Generation() const { return generation; }
    std::size_t GlyphCount() const { return glyphs.size(); }

    // Forgets every glyph and blanks the bitmap (the whole bitmap becomes dirty).
    void Clear();

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;  // next free column
    };

    bool Place(int w, int h, int& x, int& y);
    void AddDirty(int x, int y, int w, int h);

    GlyphAtlasSettings settings;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
    AtlasRect dirty;
    std::uint32_t generation = 1;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;
};

}  // namespace ts
