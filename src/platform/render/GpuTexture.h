#pragma once
// A texture on the GPU, owned: it frees its storage when it goes. Made only while the renderer's GL
// context is current.
//
// Pixels are handed over top row first, as image decoders give them, so texture coordinate (0, 0) is
// the picture's top-left corner, as in glTF. Sub-rectangle updates use the same top-left origin.
//
// Two kinds:
// - Rgba: four bytes a pixel, straight (not premultiplied) alpha.
// - Alpha: one byte a pixel (a glyph atlas). Sampling gives white with that byte as alpha, so a
//   sprite drawn with it takes its colour from the sprite and its coverage from the texture.
#include <cstdint>
#include <span>

#include "platform/graphics/Texture.h"
#include "platform/render/GlObject.h"

namespace ts {

enum class TextureFormat : std::uint8_t { Rgba, Alpha };

enum class TextureFilter : std::uint8_t {
    Linear,         // bilinear, no mipmaps: UI, glyphs and pictures drawn near their size
    LinearMipmaps,  // trilinear: pictures drawn much smaller than their size; Update rebuilds the chain
    Nearest,        // crisp texels: pixel art, tests
};

struct TextureSettings {
    TextureFilter filter = TextureFilter::Linear;
};

class GpuTexture {
public:
    GpuTexture() = default;  // empty: no texture

    // `pixels` holds width * height * 4 (Rgba) or width * height (Alpha) bytes, top row first, rows
    // tightly packed. Gives an empty texture when the size is beyond what the GPU takes.
    // LinearMipmaps (Rgba only) uploads every level of the mip chain: `mips` as given when it is the
    // picture's whole chain (BuildMipChain), else a chain made here on the processor, which costs a
    // fraction of what the driver's own generation costs on a software renderer.
    static GpuTexture Create(TextureFormat format, int width, int height,
                             std::span<const std::uint8_t> pixels, const TextureSettings& settings = {},
                             std::span<const TextureLevel> mips = {});

    // Replaces the rectangle whose top-left texel is (x, y) with `pixels` (top row first, tightly
    // packed, in this texture's format). The rectangle must lie inside the texture.
    void Update(int x, int y, int width, int height, std::span<const std::uint8_t> pixels);

    explicit operator bool() const { return static_cast<bool>(texture_); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    // The GL name; the sprite batcher groups by it. 0 when empty.
    std::uint32_t Name() const { return texture_.Name(); }

private:
    gl::Texture texture_;
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::Rgba;
    TextureFilter filter_ = TextureFilter::Linear;
};

}  // namespace ts
