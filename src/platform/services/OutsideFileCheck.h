#pragma once
// What every backend's outside pictures (OutsidePicture.h) share: the quick look at a file before its
// decoder, with the caps and the one-line words the player reads, whatever decodes the file. Each
// backend reads a JPEG's header with its own library and hands that reader in.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/assets/PictureDecoder.h"

namespace ts {

// A picture's width and height as its header claims them.
struct ClaimedSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
// Reads a JPEG's header; nullopt when it cannot be read.
using JpegHeaderReader = std::optional<ClaimedSize> (*)(std::span<const std::uint8_t> bytes);

// True when `bytes` start as a JPEG does (SOI and the next marker's 0xFF).
bool HasJpegSignature(std::span<const std::uint8_t> bytes);

// The unsigned number of `size` bytes at `at`, most significant first unless `little`.
std::uint32_t ReadUnsigned(std::span<const std::uint8_t> bytes, std::size_t at, int size, bool little = false);

// The reason the file is refused for its size alone (empty, or larger than kMaxOutsideFileBytes);
// empty when its size will do.
std::string OutsideFileSizeRefusal(std::span<const std::uint8_t> bytes);

// The reason the file will be refused, from its size, its kind and the size its header claims (a
// JPEG's read by `jpegHeader`); empty when it may well decode.
std::string OutsideFileRefusal(std::span<const std::uint8_t> bytes, JpegHeaderReader jpegHeader);

// True when every alpha byte of `picture` is 255.
bool AllOpaque(const DecodedPicture& picture);

// The words of the refusals the decoders give too.
inline constexpr const char* kJpegUnreadable = "not a JPEG picture that can be read";
inline constexpr const char* kNeitherPngNorJpeg = "the file is neither a PNG nor a JPEG picture";
// "the picture is larger than kMaxOutsideSide pixels a side"
std::string OutsideSideRefusal();

}  // namespace ts
