/*
 * Turns an image file into 8-bit RGBA pixels. LoadPicture reads the whole file and hands it to
 * DecodePicture, which checks the header for an alpha channel before decoding. Problems come back
 * as a reason prefixed with the label, not as exceptions of its own.
 */
#include "puzzlemaker/Picture.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace ts::maker {

namespace {

// Lets unique_ptr release the pixels through stb_image's own function on every return path.
struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

std::string Reason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown reason";
}

}  // namespace

PictureLoad DecodePicture(const std::vector<std::uint8_t>& bytes, const std::string& label) {
    if (bytes.empty()) return {std::nullopt, label + ": empty file"};
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return {std::nullopt, label + ": file too large"};
    const int size = static_cast<int>(bytes.size());

    int width = 0, height = 0, channels = 0;
    // Reads the file's own channel count. The decode below fills in alpha when it is absent, so
    // its pixels could not show that it was missing.
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
        return {std::nullopt, label + ": not a picture that can be decoded (" + Reason() + ")"};
    }
    // Grey + alpha (2) and RGBA (4) carry transparency; grey (1) and RGB (3) do not.
    if (channels != 2 && channels != 4) {
        return {std::nullopt,
                label + ": the picture has no alpha channel (the background must be transparent)"};
    }
    // STBI_rgb_alpha forces four bytes per pixel, so grey with alpha is expanded too.
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, STBI_rgb_alpha));
    if (!pixels || width <= 0 || height <= 0) {
        return {std::nullopt, label + ": the picture could not be decoded (" + Reason() + ")"};
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    // Widened before multiplying, because the byte count can exceed an int.
    const std::size_t length = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    picture.rgba.assign(pixels.get(), pixels.get() + length);
    return {std::move(picture), {}};
}

PictureLoad LoadPicture(const std::filesystem::path& path) {
    const std::string label = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {std::nullopt, label + ": no such picture file"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, label + ": cannot open the picture (" + std::strerror(errno) + ")"};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {std::nullopt, label + ": cannot read the picture"};
    return DecodePicture(bytes, label);
}

}  // namespace ts::maker
