#pragma once
// Writing a whole file so that readers see either the old content or the new, never a part.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace ts {

// Writes `bytes` as `file` through a ReplacedFile (platform/core): on failure `file` is left as it was,
// false is returned and `why` (when given) says which file could not be replaced and why.
bool ReplaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                 std::string* why = nullptr);

}  // namespace ts
