/*
 * Hashes text with nettle's MD5 in a single update and writes bytes as hexadecimal; Md5Hex chains
 * the two steps.
 */
#include "platform/crypto/Md5.h"

#include <nettle/md5.h>

namespace ts {

Md5Digest Md5(std::string_view data) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, data.size(), reinterpret_cast<const std::uint8_t*>(data.data()));
    Md5Digest digest;
    md5_digest(&ctx, digest.size(), digest.data());
    return digest;
}

std::string Md5Hex(std::string_view data) {
    return HexLower(Md5(data));
}

std::string HexLower(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The high half of the byte comes first, so 0x3A is written as "3a" and the text reads in
        // byte order.
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0f];
    }
    return text;
}

}  // namespace ts
