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
        if (width == 1 && height == 1) return false;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        if (level.width != width || level.height != height ||
            level.rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
            return false;
    }
    return width == 1 && height == 1;
}

[[maybe_unused]] std::size_t BytesPerPixel(TextureFormat format) {
    return format == TextureFormat::Rgba ? 4 : 1;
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
    if (width > maxSize || height > maxSize) return {};

    GpuTexture result;
    result.texture_ = gl::CreateTexture();
    if (!result.texture_) return {};
    result.width_ = width;
    result.height_ = height;
    result.format_ = format;
    result.filter_ = settings.filter;

    glBindTexture(GL_TEXTURE_2D, result.texture_.Name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    while (glGetError() != GL_NO_ERROR) {
    }
    const bool mipmapped = settings.filter == TextureFilter::LinearMipmaps && format == TextureFormat::Rgba;
    std::vector<TextureLevel> made;
    if (mipmapped && !IsWholeChain(width, height, mips)) {
        made = BuildMipChain(width, height, pixels);
        mips = made;
    }
    if (!mipmapped) mips = {};
    // Storage for every level at once: the driver allocates the texture once, at its final size.
    const GLenum layout = format == TextureFormat::Rgba ? GL_RGBA : GL_RED;
    glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(mips.size() + 1),
                   format == TextureFormat::Rgba ? GL_RGBA8 : GL_R8, width, height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, layout, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 0; i < mips.size(); ++i) {
        const TextureLevel& level = mips[i];
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), 0, 0, level.width, level.height, layout,
                        GL_UNSIGNED_BYTE, level.rgba.data());
    }
    if (format == TextureFormat::Alpha) {
        // Coverage as alpha under white: one sprite shader serves pictures and glyphs alike.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    if (glGetError() != GL_NO_ERROR) return {};  // out of memory or a size the driver refused

    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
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
    if (width == 0 || height == 0) return;
    glBindTexture(GL_TEXTURE_2D, texture_.Name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top-first, so texel row y is the picture's y-th row from the top.
    const GLenum layout = format_ == TextureFormat::Rgba ? GL_RGBA : GL_RED;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, layout, GL_UNSIGNED_BYTE, pixels.data());
    if (filter_ == TextureFilter::LinearMipmaps && format_ == TextureFormat::Rgba) glGenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace ts
