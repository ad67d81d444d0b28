#pragma once
// Conversions between the game's UTF-8 text and UTF-16 little-endian bytes (no byte-order mark).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace ts {

// Two bytes per code unit, low byte first; code points above U+FFFF become surrogate pairs. Bytes that
// are not well-formed UTF-8 (stray continuation bytes, overlong forms, encoded surrogates, values above
// U+10FFFF, cut sequences) each become U+FFFD, so every text has a UTF-16 form.
Bytes Utf8ToUtf16Le(std::string_view text);

// The inverse. An unpaired surrogate and a lone last byte each read as U+FFFD.
std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes);

// The number of UTF-16 code units of `text` (the length the stored form depends on).
std::size_t Utf16Length(std::string_view text);

}  // namespace ts
