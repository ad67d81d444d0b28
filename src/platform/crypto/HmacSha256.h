#pragma once
// HMAC-SHA-256 (RFC 2104), for deriving identifiers that do not reveal their source.
#include <array>
#include <cstdint>
#include <span>

namespace ts {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

}  // namespace ts
