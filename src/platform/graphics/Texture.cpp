/*
 * Holds RGBA pictures of 8 bits per channel, shrinks them and wraps them as sprites. Mip chains
 * and size limits both work by block averaging: edge lists say which source texels form each
 * output texel, and AverageBlocks does the sums, with HalveEven as the quick path for even sides.
 * In a Texture, SetPixel changes only the pixels; Apply must follow, as it drops the stored mip
 * levels and raises the version. After Uploaded has released the pixels of a drawable-only
 * texture, reads give transparent black and writes do nothing.
 */
#include "platform/graphics/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace ts {

namespace {

// A channel from 0..1 to the nearest byte; out-of-range values clamp, NaN reads as 0.
std::uint8_t ToByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

}  // namespace

std::uint32_t PixelWord(const Color& color) {
    const std::uint8_t bytes[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    std::uint32_t word = 0;
    // Copying the bytes keeps r, g, b, a in that order in memory whatever the machine's byte
    // order, which lets SetPixel store the word straight into the pixels.
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

namespace {

std::size_t ByteCount(int width, int height) {
    // Each side is widened before multiplying, so a large picture does not overflow int.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// The picture of blocks: output texel (i, j) averages the source texels whose columns lie in
// [xs[i], xs[i + 1]) and rows in [ys[j], ys[j + 1]), colours weighted by alpha.
TextureLevel AverageBlocks(int width, const std::uint8_t* source, const std::vector<int>& xs,
                           const std::vector<int>& ys) {
    TextureLevel out;
    out.width = static_cast<int>(xs.size()) - 1;
    out.height = static_cast<int>(ys.size()) - 1;
    out.rgba.resize(ByteCount(out.width, out.height));
    std::uint8_t* target = out.rgba.data();
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int j = 0; j < out.height; ++j) {
        for (int i = 0; i < out.width; ++i) {
            std::uint64_t weighted[3] = {0, 0, 0};
            std::uint64_t plain[3] = {0, 0, 0};
            std::uint64_t alpha = 0;
            for (int y = ys[static_cast<std::size_t>(j)]; y < ys[static_cast<std::size_t>(j) + 1]; ++y) {
                const std::uint8_t* p = source + static_cast<std::size_t>(y) * stride +
                                        static_cast<std::size_t>(xs[static_cast<std::size_t>(i)]) * 4;
                const std::uint8_t* end = source + static_cast<std::size_t>(y) * stride +
                                          static_cast<std::size_t>(xs[static_cast<std::size_t>(i) + 1]) * 4;
                for (; p < end; p += 4) {
                    const std::uint32_t a = p[3];
                    for (int c = 0; c < 3; ++c) {
                        weighted[c] += std::uint64_t{p[c]} * a;
                        plain[c] += p[c];
                    }
                    alpha += a;
                }
            }
            // Texels in this block, which differs at the edges when blocks are partial or take an
            // odd row or column. Edges must rise strictly, or this would be zero and the divisions
            // below would fail.
            const std::uint64_t count =
                static_cast<std::uint64_t>(xs[static_cast<std::size_t>(i) + 1] - xs[static_cast<std::size_t>(i)]) *
                static_cast<std::uint64_t>(ys[static_cast<std::size_t>(j) + 1] - ys[static_cast<std::size_t>(j)]);
            for (int c = 0; c < 3; ++c) {
                // Weighting keeps invisible texels from tinting the edges: opaque red beside
                // transparent black stays 255 red, with alpha 128, instead of darkening to 128. A
                // fully transparent block has no weight to divide by, so it takes the plain
                // average. Adding half the divisor rounds to nearest.
                target[c] = static_cast<std::uint8_t>(alpha > 0 ? (weighted[c] + alpha / 2) / alpha
                                                               : (plain[c] + count / 2) / count);
            }
            target[3] = static_cast<std::uint8_t>((alpha + count / 2) / count);
            target += 4;
        }
    }
    return out;
}

// Halving of a picture with even sides, the common case, in 32-bit sums: opaque and empty blocks
// (most of every picture) take the plain average, the rest the alpha-weighted one.
TextureLevel HalveEven(int width, int height, const std::uint8_t* source) {
    TextureLevel out;
    out.width = width / 2;
    out.height = height / 2;
    out.rgba.resize(ByteCount(out.width, out.height));
    std::uint8_t* target = out.rgba.data();
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int j = 0; j < out.height; ++j) {
        const std::uint8_t* top = source + static_cast<std::size_t>(2 * j) * stride;
        const std::uint8_t* bottom = top + stride;
        for (int i = 0; i < out.width; ++i, top += 8, bottom += 8, target += 4) {
            const std::uint32_t a0 = top[3], a1 = top[7], a2 = bottom[3], a3 = bottom[7];
            const std::uint32_t alpha = a0 + a1 + a2 + a3;
            // With equal alpha the weights cancel, so the plain average matches what AverageBlocks
            // would give; at zero alpha it also avoids dividing by zero.
            if (alpha == 4 * 255 || alpha == 0) {
                for (int c = 0; c < 3; ++c)
                    target[c] = static_cast<std::uint8_t>((top[c] + top[c + 4] + bottom[c] + bottom[c + 4] + 2) >> 2);
            } else {
                for (int c = 0; c < 3; ++c) {
                    // At most 4 * 255 * 255 = 260100, far inside 32 bits.
                    const std::uint32_t sum = top[c] * a0 + top[c + 4] * a1 + bottom[c] * a2 + bottom[c + 4] * a3;
                    target[c] = static_cast<std::uint8_t>((sum + alpha / 2) / alpha);
                }
            }
            target[3] = static_cast<std::uint8_t>((alpha + 2) >> 2);
        }
    }
    return out;
}

// Block edges for halving a side: max(1, size / 2) blocks of two, the last taking any odd one.
std::vector<int> HalfEdges(int size) {
    // Size 5 gives edges 0, 2, 5, so the last block is three wide; size 1 gives 0, 1, which keeps
    // a side that is already down to one texel.
    const int blocks = std::max(1, size / 2);
    std::vector<int> edges(static_cast<std::size_t>(blocks) + 1);
    for (int i = 0; i < blocks; ++i) edges[static_cast<std::size_t>(i)] = std::min(2 * i, size);
    edges.back() = size;
    return edges;
}

// Block edges for blocks of `factor`, the last one partial.
std::vector<int> FactorEdges(int size, int factor) {
    // Rounds up so no texel is dropped: size 10 with factor 4 gives edges 0, 4, 8, 10.
    const int blocks = (size + factor - 1) / factor;
    std::vector<int> edges(static_cast<std::size_t>(blocks) + 1);
    for (int i = 0; i < blocks; ++i) edges[static_cast<std::size_t>(i)] = i * factor;
    edges.back() = size;
    return edges;
}

}  // namespace

Texture::Texture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(ByteCount(width_, height_), 0) {}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(std::move(rgba)) {
    // Makes the buffer fit the clamped size whatever was passed: missing bytes become transparent
    // black and surplus ones are cut, so Offset always lands inside it.
    pixels_.resize(ByteCount(width_, height_), 0);
}

// Byte position of a texel whose y counts up from the bottom. Coordinates outside the picture
// clamp to its border, so in a picture 4 high, y = 0 and y = -3 both read stored row 3.
std::size_t Texture::Offset(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);  // rows are stored top first
    return (row * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

Color Texture::GetPixel(int x, int y) const {
    if (pixels_.empty()) return {0, 0, 0, 0};
    const std::uint8_t* p = pixels_.data() + Offset(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& color) {
    if (pixels_.empty()) return;
    const std::uint32_t word = PixelWord(color);
    std::memcpy(pixels_.data() + Offset(x, y), &word, sizeof word);
}

void Texture::Apply() {
    if (pixels_.empty()) return;  // nothing new to show: the GPU copy stays
    // The stored levels were built from the old pixels and would no longer match.
    mips_.clear();
    ++version_;
}

void Texture::Uploaded() const {
    if (!drawableOnly_) return;
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<std::uint8_t>().swap(pixels_);
    std::vector<TextureLevel>().swap(mips_);
}

// Returns the levels below the full picture, largest first, down to 1 by 1: a 5 by 4 source gives
// 2 by 2, then 1 by 1. The list is empty for a 1 by 1 picture, a side below 1 or too few bytes.
std::vector<TextureLevel> BuildMipChain(int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<TextureLevel> levels;
    if (width < 1 || height < 1 || rgba.size() < ByteCount(width, height)) return levels;
    const std::uint8_t* source = rgba.data();
    int w = width, h = height;
    while (w > 1 || h > 1) {
        TextureLevel next = w % 2 == 0 && h % 2 == 0 ? HalveEven(w, h, source)
                                                     : AverageBlocks(w, source, HalfEdges(w), HalfEdges(h));
        w = next.width;
        h = next.height;
        levels.push_back(std::move(next));
        // Each level is made from the one before it. The pointer is taken after the push because
        // next has been moved from by then.
        source = levels.back().rgba.data();
    }
    return levels;
}

TextureLevel ShrinkToFit(int width, int height, std::vector<std::uint8_t> rgba, int maxSide) {
    const int longer = std::max(width, height);
    if (maxSide < 1 || longer <= maxSide || rgba.size() < ByteCount(width, height))
        return {width, height, std::move(rgba)};
    // The smallest whole factor that brings the longer side within the limit, used on both sides
    // to keep the proportions: 5000 by 1000 with a limit of 2048 uses 3 and gives 1667 by 334.
    const int factor = (longer + maxSide - 1) / maxSide;
    return AverageBlocks(width, rgba.data(), FactorEdges(width, factor), FactorEdges(height, factor));
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    // The size is read before the texture pointer is moved into the sprite, since the parameter is
    // null afterwards.
    sprite->width = static_cast<float>(texture->Width());
    sprite->height = static_cast<float>(texture->Height());
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace ts
