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
    BleedEdgeColours(picture);
    return picture;
}

void BleedEdgeColours(DecodedPicture& picture, int rings) {
    const int w = picture.width;
    const int h = picture.height;
    if (w <= 0 || h <= 0 || picture.rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return;
    std::uint8_t* px = picture.rgba.data();
    const auto index = [w](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x); };
    // Coloured: visible, or given a colour in an earlier ring.
    std::vector<std::uint8_t> coloured(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    bool anyTransparent = false;
    for (std::size_t i = 0; i < coloured.size(); ++i) {
        const std::uint8_t visible = px[i * 4 + 3] > 0 ? 1 : 0;
        coloured[i] = visible;
        anyTransparent |= visible == 0;
    }
    if (!anyTransparent) return;
    constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // The first ring: transparent pixels with a visible neighbour, found row by row.
    std::vector<std::size_t> ring;
    const std::size_t stride = static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = coloured.data() + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        const std::uint8_t* down = y + 1 < h ? row + stride : nullptr;
        for (int x = 0; x < w; ++x) {
            if (row[x]) continue;
            if ((x > 0 && row[x - 1]) || (x + 1 < w && row[x + 1]) || (up && up[x]) || (down && down[x]))
                ring.push_back(static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x));
        }
    }
    std::vector<std::size_t> next;
    std::vector<std::uint8_t> colours;
    for (int r = 0; r < rings && !ring.empty(); ++r) {
        colours.assign(ring.size() * 3, 0);
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const int x = static_cast<int>(ring[k] % static_cast<std::size_t>(w));
            const int y = static_cast<int>(ring[k] / static_cast<std::size_t>(w));
            unsigned sum[3] = {0, 0, 0};
            unsigned count = 0;
            for (const auto& s : kSteps) {
                const int nx = x + s[0], ny = y + s[1];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || !coloured[index(nx, ny)]) continue;
                const std::uint8_t* c = px + index(nx, ny) * 4;
                for (int ch = 0; ch < 3; ++ch) sum[ch] += c[ch];
                ++count;
            }
            for (int ch = 0; ch < 3; ++ch)
                colours[k * 3 + static_cast<std::size_t>(ch)] = static_cast<std::uint8_t>((sum[ch] + count / 2) / std::max(count, 1u));
        }
        // The whole ring at once, so that its order does not matter.
        next.clear();
        for (std::size_t k = 0; k < ring.size(); ++k) {
            std::uint8_t* c = px + ring[k] * 4;
            for (int ch = 0; ch < 3; ++ch) c[ch] = colours[k * 3 + static_cast<std::size_t>(ch)];
            coloured[ring[k]] = 1;
        }
        for (const std::size_t i : ring) {
            const int x = static_cast<int>(i % static_cast<std::size_t>(w));
            const int y = static_cast<int>(i / static_cast<std::size_t>(w));
            for (const auto& s : kSteps) {
                const int nx = x + s[0], ny = y + s[1];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const std::size_t n = index(nx, ny);
                if (coloured[n] == 0) {
                    coloured[n] = 2;  // queued for the next ring
                    next.push_back(n);
                }
            }
        }
        for (const std::size_t n : next) coloured[n] = 0;
        ring.swap(next);
    }
}

std::optional<DecodedPicture> DecodePictureFile(const std::filesystem::path& file) {
    const auto bytes = ReadAssetFile(file, kMaxPictureFileBytes);
    if (!bytes) return std::nullopt;
    return DecodePicture(*bytes);
}

}  // namespace ts
