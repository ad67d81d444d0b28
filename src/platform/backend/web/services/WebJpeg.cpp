// JPEG for the browser build, by stb_image_write (TurboJPEG is not built for the browser). stb writes
// full-resolution colour at quality 90 and above, as Jpeg.h promises.
#include <stb/stb_image_write.h>

#include <cstddef>

#include "platform/services/Jpeg.h"

namespace ts {

std::optional<std::vector<std::uint8_t>> EncodeJpeg(const RgbxImage& image, int quality) {
    if (image.width <= 0 || image.height <= 0 || quality < 1 || quality > 100) return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.rgbx.size() != pixels * 4) return std::nullopt;
    // stb takes three bytes a pixel.
    std::vector<std::uint8_t> rgb(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[3 * i] = image.rgbx[4 * i];
        rgb[3 * i + 1] = image.rgbx[4 * i + 1];
        rgb[3 * i + 2] = image.rgbx[4 * i + 2];
    }
    std::vector<std::uint8_t> out;
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* from = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), from, from + size);
    };
    if (!stbi_write_jpg_to_func(append, &out, image.width, image.height, 3, rgb.data(), quality) ||
        out.empty())
        return std::nullopt;
    return out;
}

}  // namespace ts
