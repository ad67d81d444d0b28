#pragma once
// Pictures that come from outside the game (a player's own photo or drawing): PNG or JPEG, recognised
// by their bytes whatever the file is called, decoded by well-kept libraries only (the PNG decoder of
// the assets, libjpeg-turbo for JPEG). A JPEG's EXIF orientation is applied, so a photo taken with the
// phone on its side stands as it was seen. The desktop build has them (backend/desktop/services).
//
// Every such file is hostile: it is refused, with a one-line reason for the player, when it is larger
// than kMaxOutsideFileBytes, when it is neither PNG nor JPEG, when it claims more than kMaxOutsideSide
// pixels a side (PNG: kMaxPictureSide), or when it does not decode. A large JPEG is decoded scaled down
// by the decoder itself (by 1/2, 1/4 or 1/8), to the least size whose shorter side still reaches
// `wantedSide`, so that a 24-megapixel photo never costs 96 MB of pixels.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/assets/PictureDecoder.h"

namespace ts {

inline constexpr std::size_t kMaxOutsideFileBytes = std::size_t{32} << 20;
inline constexpr int kMaxOutsideSide = 16384;

struct OutsidePicture {
    std::optional<DecodedPicture> picture;  // rows top first, orientation applied
    bool opaque = true;                     // every alpha byte is 255 (always so for JPEG)
    std::string error;                      // one line, when there is no picture
};

OutsidePicture DecodeOutsidePicture(std::span<const std::uint8_t> bytes, int wantedSide = 1024);

// The quick look before a decode: the reason the file will be refused, from its size, its kind and
// the size its header claims; empty when it may well decode.
std::string OutsidePictureRefusal(std::span<const std::uint8_t> bytes);

// The EXIF orientation (1 to 8) in a JPEG's APP1 segment; 1 when there is none or it cannot be read.
int JpegOrientation(std::span<const std::uint8_t> bytes);

// The PNG of rows-top-first RGBA pixels, for files the game keeps of a player's pictures; empty when
// the encoder fails.
std::vector<std::uint8_t> EncodePicturePng(const DecodedPicture& picture);

// Turns and mirrors rows-top-first RGBA pixels from EXIF orientation `orientation` to upright.
DecodedPicture Upright(DecodedPicture picture, int orientation);

}  // namespace ts
