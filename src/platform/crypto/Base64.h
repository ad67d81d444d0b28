#pragma once
// Base64 with the standard alphabet ("+" and "/"), "=" padding and no line breaks (RFC 4648, section 4).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace ts {

// 4 × ceil(n / 3) characters for n bytes.
std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Strict decoding: the text must be a whole number of 4-character groups from the standard alphabet, with
// "=" only as the last one or two characters and zero bits in the unused part of the last group, exactly
// as Base64Encode writes it. White space, line breaks, the URL-safe alphabet or missing padding give empty.
std::optional<Bytes> Base64Decode(std::string_view text);

}  // namespace ts
