#pragma once
// Writing a whole file so that readers see either the old content or the new, never a part.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace ts {

// Writes `bytes` to a new file beside `file` and renames it over `file`. On failure `file` is left as it
// was, the new file is removed, false is returned and `why` (when given) says what failed. The new
// file is readable and writable by this user only.
bool ReplaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                 std::string* why = nullptr);

}  // namespace ts
