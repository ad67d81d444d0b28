/*
 * Looks up single pixels of a captured frame and saves it as a PNG, refusing a frame with no area.
 */
#include "platform/render/CapturedFrame.h"

#include <cassert>

#include "platform/assets/PngEncoder.h"
#include "platform/core/ReplacedFile.h"

namespace ts {

std::array<std::uint8_t, 4> CapturedFrame::PixelAt(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height && "pixel outside the frame");
    // y counts up from the bottom while rows are stored from the top: in a frame 4 high, y 0 reads
    // row 3 and y 3 reads row 0.
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);
    const std::size_t at = (row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

bool CapturedFrame::WritePng(const std::string& path, std::string* why) const {
    if (Empty()) {
        if (why) *why = "no frame was drawn";
        return false;
    }
    // Encoded in memory first: the library's own file writing does not check its writes.
    const std::vector<std::uint8_t> png = EncodePng(width, height, rgba);
    if (png.empty()) {
        if (why) *why = "the picture could not be encoded";
        return false;
    }
    return WriteReplacedFile(path, png, why);
}

}  // namespace ts
