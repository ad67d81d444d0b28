#include "platform/graphics/Texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ts {

namespace {

// A channel from 0..1 to the nearest byte; out-of-range values clamp, NaN reads as 0.
std::uint8_t ToByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

std::size_t ByteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

Texture::Texture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(ByteCount(width_, height_), 0) {}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(std::move(rgba)) {
    pixels_.resize(ByteCount(width_, height_), 0);
}

std::size_t Texture::Offset(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);  // rows are stored top first
    return (row * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

Color Texture::GetPixel(int x, int y) const {
    const std::uint8_t* p = pixels_.data() + Offset(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& color) {
    std::uint8_t* p = pixels_.data() + Offset(x, y);
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->width = static_cast<float>(texture->Width());
    sprite->height = static_cast<float>(texture->Height());
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace ts
