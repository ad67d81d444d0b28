#pragma once
// A puzzle picture in memory: 8-bit RGBA, rows from the top, pixels from the left.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ts::maker {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    std::uint8_t Alpha(int x, int y) const {
        return rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4 + 3];
    }
};

// Outcome of reading a picture file: the picture, or a one-line reason it cannot be used.
struct PictureLoad {
    std::optional<Picture> picture;
    std::string error;
};

// Reads a PNG (or any format stb_image decodes) that carries an alpha channel. A file that cannot be
// read or decoded, or whose pixels have no alpha channel, gives no picture and the reason.
PictureLoad LoadPicture(const std::filesystem::path& path);

// The same from bytes in memory; `label` names the source in the reason.
PictureLoad DecodePicture(const std::vector<std::uint8_t>& bytes, const std::string& label);

}  // namespace ts::maker
