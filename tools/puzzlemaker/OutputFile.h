#pragma once
// Writing a file so that its path only ever holds a complete file: the bytes go to a temporary file
// beside it, which is renamed over the path once it is fully written. On failure nothing is left.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ts::maker {

// Returns an empty string on success, else a one-line reason.
std::string WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace ts::maker
