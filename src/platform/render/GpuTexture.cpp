/*
 * Uploads pictures and glyph coverage into GL textures and patches rectangles of them afterwards.
 * Create settles the format, the mip chain and the filters once, allocates storage of a fixed size
 * and fills every level; Update then rewrites parts of level 0 and must follow the same choices,
 * which is why format and filter are stored. Alpha textures are one red channel with a swizzle
 * where the platform has it, else bytes widened to RGBA. Both methods leave the texture bound to
 * GL_TEXTURE_2D.
 */
#include "platform/render/GpuTexture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cassert>
#include <vector>

namespace ts {
namespace {

// True when `mips` are levels 1 and down of a width × height picture, each of the size GL expects.
bool IsWholeChain(int width, int height, std::span<const TextureLevel> mips) {
    for (const TextureLevel& level : mips) {
        // The level above was already 1 by 1, so this one is surplus.
        if (width == 1 && height == 1) return false;
        // Each side halves, rounding down, and stops at 1: a 5 by 3 picture needs levels of 2 by 1
        // and 1 by 1.
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        if (level.width != width || level.height != height ||
            level.rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
            return false;
    }
    // A chain that stops early fails here. An empty list passes only for a 1 by 1 picture, which
    // has no further levels.
    return width == 1 && height == 1;
}

// Used inside asserts only, so a build without them would otherwise warn about an unused function.
[[maybe_unused]] std::size_t BytesPerPixel(TextureFormat format) {
    return format == TextureFormat::Rgba ? 4 : 1;
}

// WebGL 2 has no texture swizzle: there an Alpha texture is kept as RGBA, white with the coverage as
// alpha, which samples the same.
#ifdef __EMSCRIPTEN__
constexpr bool kSwizzles = false;
#else
constexpr bool kSwizzles = true;
#endif

std::vector<std::uint8_t> WhiteWithAlpha(std::span<const std::uint8_t> coverage, std::size_t count) {
    // Everything starts at 255, so the loop has to write just the fourth byte of each pixel.
    std::vector<std::uint8_t> rgba(count * 4, 255);
    for (std::size_t i = 0; i < count; ++i) rgba[i * 4 + 3] = coverage[i];
    return rgba;
}

}  // namespace

GpuTexture GpuTexture::Create(TextureFormat format, int width, int height,
                              std::span<const std::uint8_t> pixels, const TextureSettings& settings,
                              std::span<const TextureLevel> mips) {
    assert(width > 0 && height > 0 && "texture size must be positive");
    assert(pixels.size() >=
               static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel(format) &&
           "too few pixels for the texture size");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Checked before any GL object is made, so an oversized picture costs nothing and gives an
    // empty texture.
    if (width > maxSize || height > maxSize) return {};

    GpuTexture result;
    result.texture_ = gl::CreateTexture();
    if (!result.texture_) return {};
    result.width_ = width;
    result.height_ = height;
    result.format_ = format;
    result.filter_ = settings.filter;

    glBindTexture(GL_TEXTURE_2D, result.texture_.Name());
    // Rows are tightly packed. GL's default alignment of 4 would expect a 5-pixel Alpha row to
    // take 8 bytes and would skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Drops errors left by earlier calls, so that Failed below speaks for this upload alone.
    gl::ClearErrors();
    const bool mipmapped = settings.filter == TextureFilter::LinearMipmaps && format == TextureFormat::Rgba;
    // Owns the levels built here. It must live until the uploads are done, because `mips` becomes
    // a view of it.
    std::vector<TextureLevel> made;
    if (mipmapped && !IsWholeChain(width, height, mips)) {
        made = BuildMipChain(width, height, pixels);
        mips = made;
    }
    // For the other filters and for Alpha, levels passed in are ignored and the texture has level
    // 0 alone.
    if (!mipmapped) mips = {};
    // Storage for every level at once: the driver allocates the texture once, at its final size.
    const bool red = format == TextureFormat::Alpha && kSwizzles;
    const GLenum layout = red ? GL_RED : GL_RGBA;
    // Like `made`, this keeps the bytes alive that `pixels` points to after widening.
    std::vector<std::uint8_t> expanded;
    if (format == TextureFormat::Alpha && !kSwizzles) {
        expanded = WhiteWithAlpha(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        pixels = expanded;
    }
    // The count includes level 0: a 5 by 3 picture with two mips gets three levels. Storage made
    // this way cannot change size later, so all further writes are sub-image uploads.
    glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(mips.size() + 1), red ? GL_R8 : GL_RGBA8, width,
                   height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, layout, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 0; i < mips.size(); ++i) {
        const TextureLevel& level = mips[i];
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), 0, 0, level.width, level.height, layout,
                        GL_UNSIGNED_BYTE, level.rgba.data());
    }
    if (red) {
        // Coverage as alpha under white: one sprite shader serves pictures and glyphs alike.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    // Returning here destroys `result`, which deletes the texture again.
    if (gl::Failed()) return {};  // out of memory or a size the driver refused

    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    // There is no mipmapped magnification filter in GL, so only minFilter changes. An Alpha
    // texture asked for with LinearMipmaps stays plain linear, as it has no chain to sample.
    if (mipmapped) minFilter = GL_LINEAR_MIPMAP_LINEAR;
    if (settings.filter == TextureFilter::Nearest) minFilter = magFilter = GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return result;
}

void GpuTexture::Update(int x, int y, int width, int height, std::span<const std::uint8_t> pixels) {
    assert(texture_ && "update of an empty texture");
    assert(x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= width_ && y + height <= height_ &&
           "update rectangle outside the texture");
    assert(pixels.size() >=
               static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel(format_) &&
           "too few pixels for the update rectangle");
    // An empty rectangle is allowed and leaves the texture and the GL bindings untouched.
    if (width == 0 || height == 0) return;
    glBindTexture(GL_TEXTURE_2D, texture_.Name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top-first, so texel row y is the picture's y-th row from the top.
    if (format_ == TextureFormat::Alpha && !kSwizzles) {
        const auto rgba =
            WhiteWithAlpha(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return;
    }
    const GLenum layout = format_ == TextureFormat::Rgba ? GL_RGBA : GL_RED;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, layout, GL_UNSIGNED_BYTE, pixels.data());
    // Level 0 has changed, so the smaller levels are made anew from it, by the driver this time.
    // The condition matches the one in Create: textures with a single level are skipped.
    if (filter_ == TextureFilter::LinearMipmaps && format_ == TextureFormat::Rgba) glGenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace ts
