#pragma once
// MD5 digests (RFC 1321). Used to make opaque names, never for security on its own.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ts {

using Md5Digest = std::array<std::uint8_t, 16>;

// The 16-byte digest of the bytes of `data`.
Md5Digest Md5(std::string_view data);

// The digest written as 32 lower-case hexadecimal digits, in digest order.
std::string Md5Hex(std::string_view data);

// Lower-case hexadecimal text of any bytes, two digits per byte.
std::string HexLower(std::span<const std::uint8_t> bytes);

}  // namespace ts
