/*
 * Encrypts and decrypts whole buffers with nettle's DES in CBC mode, adding and checking the
 * padding here because nettle's CBC driver handles only whole blocks. Both directions expand the
 * key through MakeContext, copy the IV and hand the driver an adapter for one DES direction.
 * Encryption cannot fail, while decryption returns no value when the length or the padding is
 * wrong.
 */
#include "platform/crypto/DesCbc.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>

namespace ts {

namespace {

constexpr std::size_t kBlock = DES_BLOCK_SIZE;

des_ctx MakeContext(const DesBlock& key) {
    des_ctx ctx;
    // The result only tells whether the key is weak; the schedule is set up either way.
    (void)des_set_key(&ctx, key.data());
    return ctx;
}

// Adapters with the exact signature nettle's CBC driver calls.
void EncryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

}  // namespace

bool IsWeakDesKey(const DesBlock& key) {
    des_ctx ctx;
    return des_set_key(&ctx, key.data()) == 0;
}

Bytes DesCbcEncrypt(const DesBlock& key, const DesBlock& iv, std::span<const std::uint8_t> plain) {
    // Always 1 to 8: 5 bytes of text get three bytes of 3, and 8 bytes get a whole extra block of
    // 8, so the last byte always tells how much to remove.
    const std::size_t pad = kBlock - plain.size() % kBlock;
    Bytes buffer(plain.size() + pad, static_cast<std::uint8_t>(pad));
    std::copy(plain.begin(), plain.end(), buffer.begin());
    const des_ctx ctx = MakeContext(key);
    // The driver overwrites the IV it is given with the last cipher block, so it works on a copy
    // of the const argument.
    DesBlock chain = iv;
    cbc_encrypt(&ctx, EncryptBlocks, kBlock, chain.data(), buffer.size(), buffer.data(), buffer.data());
    return buffer;
}

std::optional<Bytes> DesCbcDecrypt(const DesBlock& key, const DesBlock& iv,
                                   std::span<const std::uint8_t> cipher) {
    if (cipher.empty() || cipher.size() % kBlock != 0) return std::nullopt;
    Bytes buffer(cipher.size());
    const des_ctx ctx = MakeContext(key);
    DesBlock chain = iv;
    cbc_decrypt(&ctx, DecryptBlocks, kBlock, chain.data(), cipher.size(), buffer.data(), cipher.data());
    // The length check above guarantees at least 8 bytes, so back() exists and, once pad is known
    // to be at most 8, size minus pad cannot wrap below zero.
    const std::uint8_t pad = buffer.back();
    if (pad < 1 || pad > kBlock) return std::nullopt;
    for (std::size_t i = buffer.size() - pad; i < buffer.size(); ++i) {
        if (buffer[i] != pad) return std::nullopt;
    }
    buffer.resize(buffer.size() - pad);
    return buffer;
}

}  // namespace ts
