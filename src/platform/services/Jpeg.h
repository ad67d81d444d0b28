#pragma once
// JPEG encoding of opaque pictures for files that leave the game.
#include <cstdint>
#include <optional>
#include <vector>

namespace ts {

// An opaque picture: 3 bytes a pixel (red, green, blue), rows top first, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The JFIF bytes of `image` at `quality` (1 to 100), with full-resolution colour (no chroma
// subsampling). Empty for an empty or inconsistent image and when the encoder fails.
std::optional<std::vector<std::uint8_t>> EncodeJpeg(const RgbImage& image, int quality);

}  // namespace ts
