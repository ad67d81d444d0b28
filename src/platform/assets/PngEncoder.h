#pragma once
// PNG encoding of RGBA8 pixels, in memory (a file is written by the caller, whose writes are checked).
#include <cstdint>
#include <span>
#include <vector>

namespace ts {

// The PNG of `width` x `height` RGBA8 pixels, rows top first, no padding; empty when the sizes do
// not match the pixels or the encoder fails.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace ts
