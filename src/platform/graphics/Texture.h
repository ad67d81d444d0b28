#pragma once
// A picture in memory: RGBA, 8 bits a channel, readable and writable on the processor. The
// renderer uploads it on demand: Apply() bumps Version(), and the GPU copy is refreshed when the
// version it holds is older. Writes (SetPixel, MutablePixels) show only after Apply(), so a picture
// written pixel by pixel is uploaded once.
//
// Pixel lifetime: a texture keeps its pixels unless it is drawable only (SetDrawableOnly), as the
// pictures loaded for drawing are: those let their pixels and mip chain go once the GPU holds them
// (Uploaded()), and from then on read as empty. A texture without pixels (HasPixels() false) keeps
// its size; Pixels() and MutablePixels() are empty, GetPixel gives transparent black (0, 0, 0, 0),
// SetPixel does nothing, and Apply() leaves the GPU copy as it is. Code that reads pixels asks
// Resources for a readable load instead.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ts {

// One level of a picture's mip chain: RGBA, rows top first, width × height × 4 bytes.
struct TextureLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// `color` as a pixel write stores it (each channel clamped and rounded to a byte, NaN as 0): the bytes
// R, G, B, A in memory order, read as one word, for code that fills pixels a word at a time.
std::uint32_t PixelWord(const Color& color);

class Texture {
public:
    // A width × height picture of transparent black. Sizes below 1 become 1.
    Texture(int width, int height);
    // Takes rows top first, as decoders give them; `rgba` must hold width × height × 4 bytes
    // (a shorter buffer is padded with transparent black, a longer one cut).
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Pixel (x, y) with x from the left edge and y from the bottom edge; outside the picture the
    // coordinates are clamped to the nearest edge pixel. A byte b reads as b / 255; a written
    // channel is clamped to [0, 1] and rounded to the nearest byte (NaN writes 0). Without pixels:
    // see the top of this file.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Marks the pixels changed, so the next draw uploads them. Drops any mip chain made for the old
    // pixels: the renderer makes a new one.
    void Apply();

    // All pixels, rows top first, 4 bytes each; empty once a drawable-only texture has let them go.
    std::span<const std::uint8_t> Pixels() const { return pixels_; }
    std::span<std::uint8_t> MutablePixels() { return pixels_; }
    bool HasPixels() const { return !pixels_.empty(); }
    std::uint64_t Version() const { return version_; }

    // Levels 1 and down of the mip chain (half the size each, down to 1 × 1), made with the pixels
    // so that the renderer need not make them; empty when none was made.
    std::span<const TextureLevel> MipLevels() const { return mips_; }
    void SetMipLevels(std::vector<TextureLevel> levels) { mips_ = std::move(levels); }

    // A drawable-only texture lets its pixels go once they are on the GPU.
    void SetDrawableOnly(bool drawableOnly) { drawableOnly_ = drawableOnly; }
    bool DrawableOnly() const { return drawableOnly_; }
    // The renderer's notice that the GPU holds the current version. A drawable-only texture frees
    // its pixels and mip chain here; what the texture shows does not change, so this is const.
    void Uploaded() const;

    std::string name;  // the resource path it came from, for messages

    // The renderer's copy on the GPU: opaque to everyone else.
    struct GpuSlot {
        std::shared_ptr<void> handle;
        std::uint64_t version = 0;
    };
    mutable GpuSlot gpu;

private:
    std::size_t Offset(int x, int y) const;
    int width_;
    int height_;
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::vector<TextureLevel> mips_;
    std::uint64_t version_ = 1;
    bool drawableOnly_ = false;
};

// Levels 1 and down of the mip chain of a width × height RGBA picture (rows top first): each level
// is max(1, floor(size / 2)) on each side, every texel the average of a 2 × 2 block of the level
// above (the last row or column of an odd size joins the block beside it). Colours are averaged
// weighted by alpha, so transparent texels never darken the opaque ones next to them; a block with
// no coverage at all keeps the plain average of its colours.
std::vector<TextureLevel> BuildMipChain(int width, int height, std::span<const std::uint8_t> rgba);

// The picture scaled down to at most `maxSide` pixels on its longer side by a box filter of whole
// factor × factor pixel blocks (factor the smallest whole number that fits, edge blocks partial),
// alpha-weighted as above. A picture that fits already, or maxSide below 1, comes back as it was.
TextureLevel ShrinkToFit(int width, int height, std::vector<std::uint8_t> rgba, int maxSide);

// A rectangle of a texture shown as a flat picture (in the UI, or by the completion effect).
struct Sprite {
    std::shared_ptr<Texture> texture;
    // The rectangle in texture pixels, from the bottom-left corner.
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 pivot{0.5f, 0.5f};  // fraction of the rectangle
    float pixelsPerUnit = 100;

    // A sprite over the whole texture, pivot at the centre, 100 pixels per unit.
    static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture);
};

}  // namespace ts
