/*
 * Loads a whole file into memory, checking its kind and its size before opening it or allocating.
 */
#include "platform/assets/AssetFile.h"

#include <fstream>
#include <system_error>

namespace ts {

std::optional<std::vector<std::uint8_t>> ReadAssetFile(const std::filesystem::path& file,
                                                       std::size_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > maxBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and gives an empty vector, not nullopt; a read that ends short
    // fails the stream and gives nullopt.
    if (!bytes.empty() &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

}  // namespace ts
