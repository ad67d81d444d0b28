#pragma once
// A frame read back from the GPU: RGBA bytes, top row first, as image files store them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ts {

struct CapturedFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first

    bool Empty() const { return width <= 0 || height <= 0; }

    // The pixel at screen position (x, y), counted in pixels from the bottom-left corner like every
    // other screen position.
    std::array<std::uint8_t, 4> PixelAt(int x, int y) const;

    // Writes the frame as a PNG file, whole or not at all: a failed write (full disk, file-size
    // limit, a folder of that name) leaves no file behind and gives false, with the reason in *why.
    bool WritePng(const std::string& path, std::string* why = nullptr) const;
};

}  // namespace ts
