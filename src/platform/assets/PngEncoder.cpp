/*
 * Runs stb's PNG writer with a callback that gathers its output in the returned vector.
 */
#include "platform/assets/PngEncoder.h"

#include <stb/stb_image_write.h>

namespace ts {

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> png;
    // Casting width first makes the whole product size_t, not int; 2 x 3 pixels need exactly 24
    // bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return png;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    // A zero return is failure; clearing keeps partial output from callers.
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0) png.clear();
    return png;
}

}  // namespace ts
