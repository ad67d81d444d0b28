#include "platform/assets/PictureDecoder.h"

// The decoder is compiled here, private to this file, with every format but PNG left out: a file
// that only pretends to be a picture never reaches code for formats the game does not ship.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 4096
// Every allocation of the decoder is capped (see DecoderAllocate).
#define STBI_MALLOC(size) ts::DecoderAllocate(nullptr, size)
#define STBI_REALLOC(block, size) ts::DecoderAllocate(block, size)
#define STBI_FREE(block) std::free(block)
#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace ts {
void* DecoderAllocate(void* block, std::size_t size);
}  // namespace ts

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "platform/assets/AssetFile.h"

namespace ts {

namespace {

static_assert(STBI_MAX_DIMENSIONS == kMaxPictureSide);

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// The decoder trusts a chunk's length: it grows its buffer of image data to hold the chunk before it
// reads a byte of it, so a chunk claiming 2 GiB in a file of a hundred bytes made it ask for 2 GiB.
// The chunk list is walked first (to IEND, or as far as whole chunk frames go) and a chunk whose data
// runs past the end of the file is refused. The decoder also gathers the image-data chunks by copying
// each onto the end of what came before, and has no buffer before the first: an empty first chunk
// makes it copy nothing into nowhere, which is undefined. No encoder writes one, so such a file is
// refused too. A chunk list that breaks off between chunks is left to the decoder, which refuses it.
bool ChunksFit(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kFrame = 12;  // length, type and checksum around a chunk's data
    std::size_t at = kPngSignature.size();
    bool imageData = false;
    while (bytes.size() - at >= kFrame) {
        const std::size_t length = std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 |
                                   std::size_t{bytes[at + 2]} << 8 | std::size_t{bytes[at + 3]};
        const auto type = bytes.begin() + static_cast<std::ptrdiff_t>(at + 4);
        if (length > bytes.size() - at - kFrame) return false;
        if (std::equal(type, type + 4, "IDAT")) {
            if (!imageData && length == 0) return false;
            imageData = true;
        }
        if (std::equal(type, type + 4, "IEND")) return true;
        at += kFrame + length;
    }
    return true;
}

std::atomic<std::size_t> largestRequest{0};

}  // namespace

void* DecoderAllocate(void* block, std::size_t size) {
    std::size_t largest = largestRequest.load(std::memory_order_relaxed);
    while (size > largest && !largestRequest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
    if (size > kMaxDecoderRequestBytes) return nullptr;  // the decoder then gives up, freeing `block`
    return std::realloc(block, size);
}

std::size_t LargestDecoderRequest() {
    return largestRequest.load(std::memory_order_relaxed);
}

bool HasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes) {
    if (!HasPngSignature(bytes) || bytes.size() > kMaxPictureFileBytes || !ChunksFit(bytes))
        return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The header first, so that a file claiming a huge picture costs nothing.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return std::nullopt;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return std::nullopt;
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
    if (!pixels || width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return std::nullopt;
    DecodedPicture picture{width, height, {}};
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    picture.rgba.assign(pixels.get(), pixels.get() + size);
    return picture;
}

std::optional<DecodedPicture> DecodePictureFile(const std::filesystem::path& file) {
    const auto bytes = ReadAssetFile(file, kMaxPictureFileBytes);
    if (!bytes) return std::nullopt;
    return DecodePicture(*bytes);
}

}  // namespace ts
