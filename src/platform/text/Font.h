#pragma once
// One typeface loaded from a TrueType or OpenType file, rasterised by FreeType on the CPU.
//
// A font serves any pixel size: sizes are made on first use and kept (a few at a time). Every glyph
// the typeface lacks maps to glyph index 0, the font's own missing-glyph sign, so any code point can be
// drawn. Loading failures give no font; nothing here throws or aborts on bad input.
//
// Units: pixel sizes are the em height in whole pixels; every other length is in pixels with y up
// (ascender positive, descender negative). Single-threaded: use a font from the main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ts {

// Vertical metrics at one pixel size.
struct FontMetrics {
    float ascender = 0;    // baseline to the top of the tallest letters, positive
    float descender = 0;   // baseline to the bottom of descenders, negative
    float lineHeight = 0;  // baseline-to-baseline distance the font recommends
};

// A glyph rasterised at one size. The pixels belong to the font and stay valid until the next
// Rasterize call on it: copy them out at once.
struct GlyphImage {
    int width = 0;  // bitmap size in pixels; 0 for blank glyphs such as the space
    int height = 0;
    int left = 0;                          // pen position to the bitmap's left column
    int top = 0;                           // baseline up to the bitmap's top row
    float advance = 0;                     // pen advance to the next glyph, before kerning
    int pitch = 0;                         // bytes from one row to the next; rows run from the top down
    const std::uint8_t* pixels = nullptr;  // 8-bit coverage, 0 = no ink
};

class Font {
public:
    // Reads the file at path. A missing, unreadable or broken file gives null.
    static std::unique_ptr<Font> Load(const std::string& path);
    // Takes the bytes of a font file (for the asset loader). Broken bytes give null.
    static std::unique_ptr<Font> FromMemory(std::vector<std::uint8_t> bytes);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Unique for every font made in this run (never reused), for caches keyed by font.
    std::uint32_t Id() const;
    // The typeface's family name, such as "DejaVu Sans".
    const std::string& FamilyName() const;
    // True when the typeface carries a kerning table that Kerning reads.
    bool HasKerning() const;

    // The glyph for a code point; 0 (the missing-glyph sign) when the typeface has none.
    std::uint32_t GlyphIndex(char32_t codePoint) const;
    FontMetrics Metrics(int pixelSize);
    // Extra advance between two glyphs in pixels (usually negative, whole pixels); 0 without kerning.
    float Kerning(int pixelSize, std::uint32_t left, std::uint32_t right);
    // Rasterises one glyph. False when FreeType cannot load it (out's bitmap is then empty).
    bool Rasterize(int pixelSize, std::uint32_t glyph, GlyphImage& out);

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace ts
