#pragma once
// Single DES in CBC mode with PKCS#7 padding. Kept only to read and write the game's stored
// values in their established form; it is not a strong cipher.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/crypto/Bytes.h"

namespace ts {

using DesBlock = std::array<std::uint8_t, 8>;

// True for the weak and semi-weak DES keys, which a key setting must not use. Parity bits are ignored.
bool IsWeakDesKey(const DesBlock& key);

// Pads `plain` with 1 to 8 bytes of PKCS#7 and enciphers it; the result is a whole, non-empty
// number of 8-byte blocks.
Bytes DesCbcEncrypt(const DesBlock& key, const DesBlock& iv, std::span<const std::uint8_t> plain);

// The inverse of DesCbcEncrypt. Empty when `cipher` is empty or not a whole number of blocks, or when
// the deciphered padding is not valid PKCS#7 (a last byte of 1 to 8, repeated that many times).
std::optional<Bytes> DesCbcDecrypt(const DesBlock& key, const DesBlock& iv,
                                   std::span<const std::uint8_t> cipher);

}  // namespace ts
