#pragma once
// PNG pictures to RGBA8 pixels, rows top first. Thread-safe: the asynchronous loads call it on their
// workers while the main thread may decode another picture.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace ts {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows top first
};

// Pictures larger than this are refused rather than decoded: 16 M pixels are 64 MB of RGBA.
inline constexpr long long kMaxPicturePixels = 4096LL * 4096LL;

// Any channel layout the file has becomes RGBA (grey and RGB pictures come out opaque). nullopt for
// bytes that do not decode, or for a picture beyond kMaxPicturePixels.
std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes);
// The same for a file; nullopt also when it cannot be read.
std::optional<DecodedPicture> DecodePictureFile(const std::filesystem::path& file);

}  // namespace ts
