#include "platform/render/GpuTexture.h"

#include <GLES3/gl3.h>

#include <cassert>

namespace ts {
namespace {

[[maybe_unused]] std::size_t BytesPerPixel(TextureFormat format) {
    return format == TextureFormat::Rgba ? 4 : 1;
}

}  // namespace

GpuTexture GpuTexture::Create(TextureFormat format, int width, int height,
                              std::span<const std::uint8_t> pixels, const TextureSettings& settings) {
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
    if (format == TextureFormat::Rgba) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        // Coverage as alpha under white: one sprite shader serves pictures and glyphs alike.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    if (glGetError() != GL_NO_ERROR) return {};  // out of memory or a size the driver refused

    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    if (settings.filter == TextureFilter::LinearMipmaps) minFilter = GL_LINEAR_MIPMAP_LINEAR;
    if (settings.filter == TextureFilter::Nearest) minFilter = magFilter = GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (settings.filter == TextureFilter::LinearMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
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
    if (filter_ == TextureFilter::LinearMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace ts
