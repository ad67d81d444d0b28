#pragma once
// Reading a file of the assets folder whole. Any thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ts {

// The bytes of `file`; nullopt when it is not a readable regular file or is larger than `maxBytes`.
std::optional<std::vector<std::uint8_t>> ReadAssetFile(const std::filesystem::path& file,
                                                       std::size_t maxBytes);

}  // namespace ts
