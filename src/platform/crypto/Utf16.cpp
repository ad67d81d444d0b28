#include "platform/crypto/Utf16.h"

#include "platform/core/Utf8.h"

namespace ts {

namespace {

constexpr char32_t kReplacement = utf8::kReplacement;

// Decodes one code point at `text[i]` and advances `i` past it. An ill-formed sequence reads as one
// U+FFFD together with the continuation bytes its lead byte announces: an overlong form, an encoded
// surrogate or a value above U+10FFFF is one replacement here, not one per byte as the decoder steps
// through it, which is the stored form saved games have always had.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    const utf8::Step step = utf8::Decode(text, i);
    i += step.length;
    if (!step.wellFormed) {
        const std::size_t end = start + utf8::SequenceLength(static_cast<std::uint8_t>(text[start]));
        while (i < end && i < text.size() && (static_cast<std::uint8_t>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return step.point;
}

void PutUnit(Bytes& out, char32_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

void PutUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

Bytes Utf8ToUtf16Le(std::string_view text) {
    Bytes out;
    // Enough for any input, since no UTF-8 byte yields more than two output bytes: a four-byte
    // sequence gives four, an ill-formed single byte gives two.
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its top ten bits, 0x3D, give D83D and its low ten,
            // 0x200, give DE00.
            PutUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
            PutUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            PutUnit(out, cp);
        }
    }
    return out;
}

std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t k) {
        return char32_t(bytes[2 * k]) | (char32_t(bytes[2 * k + 1]) << 8);
    };
    for (std::size_t k = 0; k < units; ++k) {
        const char32_t unit = unitAt(k);
        // A high surrogate in the last unit has no partner to read, so it skips this branch and is
        // replaced below.
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < units) {
            const char32_t next = unitAt(k + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                PutUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                // The low surrogate was used up with its partner; without this step it would be
                // read again as unpaired.
                ++k;
                continue;
            }
        }
        PutUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
    }
    if (bytes.size() % 2 != 0) PutUtf8(out, kReplacement);
    return out;
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) units += NextCodePoint(text, i) >= 0x10000 ? 2 : 1;
    return units;
}

}  // namespace ts
