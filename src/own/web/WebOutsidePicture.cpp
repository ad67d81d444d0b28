// Outside pictures in the browser: the page's own decoder (createImageBitmap, in the maker worker)
// decodes them, so here are only the quick look before it, with the desktop's caps and words, the
// PNG encoder of the files the game keeps, and PNG decoding for the rare caller that has bytes in
// hand. A JPEG's size is read from its frame header (SOFn), as the desktop's decoder reads it.
#include <stb/stb_image_write.h>

#include <string>

#include "platform/services/OutsidePicture.h"

namespace ts {

namespace {

bool IsJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::uint32_t BigEndian(std::span<const std::uint8_t> b, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | b[at + static_cast<std::size_t>(i)];
    return value;
}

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
        const std::size_t length = BigEndian(bytes, at + 2, 2);
        if (length < 2 || at + 2 + length > bytes.size()) return false;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7) return false;
            height = BigEndian(bytes, at + 5, 2);
            width = BigEndian(bytes, at + 7, 2);
            return true;
        }
        at += 2 + length;
    }
    return false;
}

}  // namespace

std::string OutsidePictureRefusal(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return "the file is empty";
    if (bytes.size() > kMaxOutsideFileBytes)
        return "the file is larger than " + std::to_string(kMaxOutsideFileBytes >> 20) + " MB";
    if (IsJpeg(bytes)) {
        std::uint32_t width = 0, height = 0;
        if (!JpegSize(bytes, width, height) || width == 0 || height == 0)
            return "not a JPEG picture that can be read";
        if (width > static_cast<std::uint32_t>(kMaxOutsideSide) ||
            height > static_cast<std::uint32_t>(kMaxOutsideSide))
            return "the picture is larger than " + std::to_string(kMaxOutsideSide) + " pixels a side";
        return {};
    }
    if (!HasPngSignature(bytes)) return "the file is neither a PNG nor a JPEG picture";
    if (bytes.size() < 24) return "the PNG picture is cut short";
    const std::uint32_t width = BigEndian(bytes, 16, 4), height = BigEndian(bytes, 20, 4);
    if (width > static_cast<std::uint32_t>(kMaxPictureSide) ||
        height > static_cast<std::uint32_t>(kMaxPictureSide))
        return "the PNG picture is larger than " + std::to_string(kMaxPictureSide) + " pixels a side";
    return {};
}

OutsidePicture DecodeOutsidePicture(std::span<const std::uint8_t> bytes, int) {
    OutsidePicture out;
    if (out.error = OutsidePictureRefusal(bytes); !out.error.empty()) return out;
    if (IsJpeg(bytes)) {
        out.error = "a JPEG picture is decoded by the page";
        return out;
    }
    out.picture = DecodePicture(bytes);
    if (!out.picture) {
        out.error = "the PNG picture does not decode";
        return out;
    }
    for (std::size_t i = 3; i < out.picture->rgba.size(); i += 4)
        if (out.picture->rgba[i] != 255) {
            out.opaque = false;
            break;
        }
    return out;
}

std::vector<std::uint8_t> EncodePicturePng(const DecodedPicture& picture) {
    std::vector<std::uint8_t> png;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
        return png;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, picture.width, picture.height, 4, picture.rgba.data(),
                               picture.width * 4) == 0)
        png.clear();
    return png;
}

}  // namespace ts
