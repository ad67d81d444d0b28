/*
 * Leaves the writing to WriteReplacedFile and adds the file's name to the reason it gives, for
 * callers that asked.
 */
#include "platform/services/ReplaceFile.h"

#include "platform/core/ReplacedFile.h"

namespace ts {

bool ReplaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string* why) {
    std::string reason;
    if (WriteReplacedFile(file, bytes, &reason)) return true;
    if (why) *why = "cannot replace '" + file.string() + "': " + reason;
    return false;
}

}  // namespace ts
