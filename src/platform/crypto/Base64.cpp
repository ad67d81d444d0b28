#include "platform/crypto/Base64.h"

#include <nettle/base64.h>

namespace ts {

namespace {

// Value of a standard-alphabet character, or -1.
int DigitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Checks the form nettle's decoder is lenient about (it skips white space and accepts loose padding).
bool IsCanonical(std::string_view text) {
    if (text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t digits = text.size() - padding;
    for (std::size_t i = 0; i < digits; ++i) {
        if (DigitValue(text[i]) < 0) return false;
    }
    if (padding == 0) return true;
    // The last digit carries 4 (one "=") or 2 (two "=") bits that no byte uses; they must be zero.
    const int last = DigitValue(text[digits - 1]);
    const int unusedMask = padding == 1 ? 0x03 : 0x0f;
    return (last & unusedMask) == 0;
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(text.data(), bytes.size(), bytes.data());
    return text;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    if (!IsCanonical(text)) return std::nullopt;
    Bytes bytes(BASE64_DECODE_LENGTH(text.size()));
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::size_t length = 0;
    if (!base64_decode_update(&ctx, &length, bytes.data(), text.size(), text.data())) return std::nullopt;
    if (!base64_decode_final(&ctx)) return std::nullopt;
    bytes.resize(length);
    return bytes;
}

}  // namespace ts
