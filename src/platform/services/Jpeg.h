#pragma once
// JPEG encoding of opaque pictures for files that leave the game: TurboJPEG on the desktop
// (backend/desktop/services/Jpeg.cpp), stb in the browser (backend/web/services/WebJpeg.cpp).
#include <cstdint>
#include <optional>
#include <vector>

namespace ts {

// A picture to encode: 4 bytes a pixel (red, green, blue and a fourth byte that the encoder ignores), rows
// top first, no padding. Four bytes rather than three keep pixels on word boundaries, which makes both
// the code that fills them and the encoder's colour conversion faster.
struct RgbxImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgbx;
};

// The JFIF bytes of `image` at `quality` (1 to 100), with full-resolution colour (no chroma
// subsampling). Empty for an empty or inconsistent image and when the encoder fails.
std::optional<std::vector<std::uint8_t>> EncodeJpeg(const RgbxImage& image, int quality);

}  // namespace ts
