/*
 * Judges a picture file from its first bytes before any pixels are decoded. Size comes first, then
 * the signature, then the dimensions the header claims; the first failing check supplies the
 * player's message, and an empty string means no objection. AllOpaque and EncodePicturePng work on
 * pictures already decoded.
 */
#include "platform/services/OutsideFileCheck.h"

#include "platform/assets/PngEncoder.h"
#include "platform/services/OutsidePicture.h"

namespace ts {

bool HasJpegSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The caller must make sure that `at` + `size` lies within `bytes`, and `size` is at most 4. The
// bytes 01 02 read as 258, or as 513 when `little`.
std::uint32_t ReadUnsigned(std::span<const std::uint8_t> bytes, std::size_t at, int size, bool little) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const std::uint32_t byte = bytes[at + static_cast<std::size_t>(little ? size - 1 - i : i)];
        value = value << 8 | byte;
    }
    return value;
}

std::string OutsideFileSizeRefusal(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return "the file is empty";
    // A file of exactly the limit passes; the shift turns 32 << 20 bytes back into "32 MB".
    if (bytes.size() > kMaxOutsideFileBytes)
        return "the file is larger than " + std::to_string(kMaxOutsideFileBytes >> 20) + " MB";
    return {};
}

std::string OutsideSideRefusal() {
    return "the picture is larger than " + std::to_string(kMaxOutsideSide) + " pixels a side";
}

std::string OutsideFileRefusal(std::span<const std::uint8_t> bytes, JpegHeaderReader jpegHeader) {
    if (std::string why = OutsideFileSizeRefusal(bytes); !why.empty()) return why;
    if (HasJpegSignature(bytes)) {
        // Called without a null check, so a reader must be given whenever the file may be a JPEG.
        const std::optional<ClaimedSize> size = jpegHeader(bytes);
        if (!size) return kJpegUnreadable;
        if (size->width > static_cast<std::uint32_t>(kMaxOutsideSide) ||
            size->height > static_cast<std::uint32_t>(kMaxOutsideSide))
            return OutsideSideRefusal();
        return {};
    }
    if (!HasPngSignature(bytes)) return kNeitherPngNorJpeg;
    // The header chunk's width and height, big-endian, right after the signature and its frame.
    if (bytes.size() < 24) return "the PNG picture is cut short";
    const std::uint32_t width = ReadUnsigned(bytes, 16, 4), height = ReadUnsigned(bytes, 20, 4);
    if (width > static_cast<std::uint32_t>(kMaxPictureSide) || height > static_cast<std::uint32_t>(kMaxPictureSide))
        return "the PNG picture is larger than " + std::to_string(kMaxPictureSide) + " pixels a side";
    return {};
}

bool AllOpaque(const DecodedPicture& picture) {
    // Alpha is the fourth byte of each pixel; a picture without pixels counts as opaque.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        if (picture.rgba[i] != 255) return false;
    return true;
}

// One encoder for the files the game keeps, on every backend.
std::vector<std::uint8_t> EncodePicturePng(const DecodedPicture& picture) {
    return EncodePng(picture.width, picture.height, picture.rgba);
}

}  // namespace ts
