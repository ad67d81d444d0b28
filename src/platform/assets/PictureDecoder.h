#pragma once
// PNG pictures to RGBA8 pixels, rows top first. Thread-safe: the asynchronous loads call it on their
// workers while the main thread may decode another picture.
//
// Every file is hostile until its bytes say otherwise: only PNG is decoded, recognised by its
// signature whatever the file is called, and nothing beyond the size limits below is decoded.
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

// Pictures wider or taller than this are refused rather than decoded: 4096 × 4096 is 64 MB of RGBA.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr long long kMaxPicturePixels = static_cast<long long>(kMaxPictureSide) * kMaxPictureSide;
// Files larger than this are not read at all.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{64} << 20;
// The most the decoder may ask for at once: a picture at the side limit, 16 bits a channel (128 MiB),
// and room. A request beyond it is refused, and the picture with it.
inline constexpr std::size_t kMaxDecoderRequestBytes = std::size_t{192} << 20;

// The largest single allocation the decoder has asked for in this process (granted or not); for
// tests and measurements.
std::size_t LargestDecoderRequest();

// True when `bytes` start with the eight-byte PNG signature.
bool HasPngSignature(std::span<const std::uint8_t> bytes);

// Any PNG channel layout and depth becomes RGBA8 (grey and RGB pictures come out opaque, 16-bit
// channels keep their high byte). Fully transparent pixels next to visible ones take the colours of
// their neighbours (BleedEdgeColours), so that filtering never blends a dark fringe into an edge. nullopt for anything that is not a PNG (whatever its name), a PNG
// that does not decode, or one beyond kMaxPictureSide on either side.
std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes);
// Gives every fully transparent pixel within `rings` pixels of a visible one (alpha above 0) the mean
// colour of its already coloured neighbours, ring by ring outwards; alpha stays 0, and pixels farther
// out keep their colour. Texture filtering and mipmaps then mix an edge with its own colours instead
// of the transparent pixels' (black, in most files).
void BleedEdgeColours(DecodedPicture& picture, int rings = 4);
// The same for a file; nullopt also when it cannot be read or is over kMaxPictureFileBytes.
std::optional<DecodedPicture> DecodePictureFile(const std::filesystem::path& file);

}  // namespace ts
