// JPEG for the desktop build, by TurboJPEG.
#include "platform/services/Jpeg.h"

#include <turbojpeg.h>

#include <climits>
#include <memory>

namespace ts {

namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeJpeg(const RgbxImage& image, int quality) {
    // The upper bound on width keeps the row pitch passed below, width * 4, within an int.
    if (image.width <= 0 || image.height <= 0 || image.width > INT_MAX / 4) return std::nullopt;
    if (quality < 1 || quality > 100) return std::nullopt;
    const auto pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    // The encoder reads height rows of width * 4 bytes without knowing the vector's length, so the
    // size must match exactly: a 2 by 3 image needs 24 bytes.
    if (image.rgbx.size() != pixels * 4) return std::nullopt;
    const std::unique_ptr<void, HandleCloser> encoder(tjInitCompress());
    if (!encoder) return std::nullopt;

    // The encoder's own buffer, grown as it needs; only the result is copied out.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(encoder.get(), image.rgbx.data(), image.width, image.width * 4,
                                   image.height, TJPF_RGBX, &out, &size, TJSAMP_444, quality, 0);
    // Owned before the result is checked, so the failure return below also releases it; memory
    // TurboJPEG allocated has to go back through tjFree.
    const std::unique_ptr<unsigned char, decltype(&tjFree)> owned(out, &tjFree);
    if (failed != 0 || !out || size == 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(out, out + size);
    return bytes;
}

}  // namespace ts
