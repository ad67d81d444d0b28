/*
 * Compresses a picture to JPEG with TurboJPEG, into a buffer sized up front for the worst case.
 * Bad dimensions, a bad quality or any library failure gives nullopt.
 */
#include "platform/services/Jpeg.h"

#include <turbojpeg.h>

#include <climits>
#include <memory>

namespace ts {

namespace {

// Lets unique_ptr destroy the encoder on every return path.
struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeJpeg(const RgbImage& image, int quality) {
    if (image.width <= 0 || image.height <= 0 || image.width > INT_MAX / 3) return std::nullopt;
    if (quality < 1 || quality > 100) return std::nullopt;
    const auto pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.rgb.size() != pixels * 3) return std::nullopt;
    const std::unique_ptr<void, HandleCloser> encoder(tjInitCompress());
    if (!encoder) return std::nullopt;

    // The worst case for these sizes, so that the encoder writes straight into our buffer.
    const unsigned long capacity = tjBufSize(image.width, image.height, TJSAMP_444);
    // tjBufSize reports failure as -1 in an unsigned type, which would otherwise ask for a
    // gigantic buffer.
    if (capacity == static_cast<unsigned long>(-1)) return std::nullopt;
    std::vector<std::uint8_t> bytes(capacity);
    unsigned char* out = bytes.data();
    // Goes in as the room available and comes back as the bytes written, to which the buffer is
    // trimmed at the end.
    unsigned long size = capacity;
    if (tjCompress2(encoder.get(), image.rgb.data(), image.width, image.width * 3, image.height, TJPF_RGB,
                    &out, &size, TJSAMP_444, quality, TJFLAG_NOREALLOC) != 0)
        return std::nullopt;
    if (out != bytes.data() || size > capacity) return std::nullopt;
    bytes.resize(size);
    return bytes;
}

}  // namespace ts
