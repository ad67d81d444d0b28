/*
 * Computes the keyed digest in one pass over a context on the stack: key first, then message, then
 * all 32 bytes out.
 */
#include "platform/crypto/HmacSha256.h"

#include <nettle/hmac.h>

namespace ts {

Sha256Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, key.size(), key.data());
    hmac_sha256_update(&ctx, message.size(), message.data());
    Sha256Digest digest;
    hmac_sha256_digest(&ctx, digest.size(), digest.data());
    return digest;
}

}  // namespace ts
