#pragma once
// A picture in memory: RGBA, 8 bits a channel, readable and writable on the processor. The
// renderer uploads it on demand: Apply() bumps Version(), and the GPU copy is refreshed when the
// version it holds is older. Writes (SetPixel, MutablePixels) show only after Apply(), so a picture
// written pixel by pixel is uploaded once.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ts {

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
    // channel is clamped to [0, 1] and rounded to the nearest byte (NaN writes 0).
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Marks the pixels changed, so the next draw uploads them.
    void Apply() { ++version_; }

    // All pixels, rows top first, 4 bytes each.
    std::span<const std::uint8_t> Pixels() const { return pixels_; }
    std::span<std::uint8_t> MutablePixels() { return pixels_; }
    std::uint64_t Version() const { return version_; }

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
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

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
