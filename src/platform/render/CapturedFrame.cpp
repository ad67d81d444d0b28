#include "platform/render/CapturedFrame.h"

#include <stb/stb_image_write.h>

#include <cassert>

namespace ts {

std::array<std::uint8_t, 4> CapturedFrame::PixelAt(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height && "pixel outside the frame");
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);
    const std::size_t at = (row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

bool CapturedFrame::WritePng(const std::string& path) const {
    if (Empty()) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace ts
