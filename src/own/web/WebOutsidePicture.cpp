// Outside pictures in the browser: the page's own decoder (createImageBitmap, in the maker worker)
// decodes them, so here are only the quick look before it (OutsideFileCheck.h, the desktop's caps
// and words) and PNG decoding for the rare caller that has bytes in hand. A JPEG's size is read from
// its frame header (SOFn), as the desktop's decoder reads it.
#include <string>

#include "platform/services/OutsideFileCheck.h"
#include "platform/services/OutsidePicture.h"

namespace ts {

namespace {

// The width and height of a JPEG's first frame header; false when none is found before the data.
bool JpegSize(std::span<const std::uint8_t> bytes, std::uint32_t& width, std::uint32_t& height) {
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return false;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill bytes
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // the end, or the data, before any frame
        const std::size_t length = ReadUnsigned(bytes, at + 2, 2);
        if (length < 2 || at + 2 + length > bytes.size()) return false;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7) return false;
            height = ReadUnsigned(bytes, at + 5, 2);
            width = ReadUnsigned(bytes, at + 7, 2);
            return true;
        }
        at += 2 + length;
    }
    return false;
}

// The same, as the shared check asks; a frame without pixels cannot be read either.
std::optional<ClaimedSize> JpegHeaderSize(std::span<const std::uint8_t> bytes) {
    ClaimedSize size;
    if (!JpegSize(bytes, size.width, size.height) || size.width == 0 || size.height == 0) return std::nullopt;
    return size;
}

}  // namespace

std::string OutsidePictureRefusal(std::span<const std::uint8_t> bytes) {
    return OutsideFileRefusal(bytes, &JpegHeaderSize);
}

OutsidePicture DecodeOutsidePicture(std::span<const std::uint8_t> bytes, int) {
    OutsidePicture out;
    if (out.error = OutsidePictureRefusal(bytes); !out.error.empty()) return out;
    if (HasJpegSignature(bytes)) {
        out.error = "a JPEG picture is decoded by the page";
        return out;
    }
    out.picture = DecodePicture(bytes);
    if (!out.picture) {
        out.error = "the PNG picture does not decode";
        return out;
    }
    out.opaque = AllOpaque(*out.picture);
    return out;
}

}  // namespace ts
