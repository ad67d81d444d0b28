#include "platform/assets/PictureDecoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <memory>

#include "platform/assets/AssetFile.h"

namespace ts {

namespace {

constexpr std::size_t kMaxPictureFileBytes = std::size_t{64} << 20;

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The header first, so that a file claiming a huge picture costs nothing.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return std::nullopt;
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPicturePixels)
        return std::nullopt;
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
    if (!pixels) return std::nullopt;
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
