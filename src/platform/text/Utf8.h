#pragma once
// UTF-8 decoding for text that comes from files and the player's locale: it never fails and never
// reads past the end. Each maximal ill-formed subsequence (a stray continuation byte, a truncated
// sequence, an overlong form, a surrogate, a value above U+10FFFF) becomes one U+FFFD, as Unicode
// recommends, so a broken byte costs one replacement sign and the rest of the text survives.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ts::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point that starts at text[pos] and moves pos past it. pos must be < text.size().
inline char32_t Next(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    std::uint8_t low = 0x80;   // allowed range of the second byte; narrower ranges exclude overlongs,
    std::uint8_t high = 0xBF;  // surrogates and values above U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        ++pos;  // continuation byte without a lead, or a byte that never occurs in UTF-8
        return kReplacement;
    }
    std::size_t i = pos + 1;
    for (int k = 1; k < length; ++k, ++i) {
        if (i >= text.size()) {
            pos = i;  // truncated at the end of the text
            return kReplacement;
        }
        const std::uint8_t b = byte(i);
        const std::uint8_t lo = k == 1 ? low : std::uint8_t{0x80};
        const std::uint8_t hi = k == 1 ? high : std::uint8_t{0xBF};
        if (b < lo || b > hi) {
            pos = i;  // the offending byte starts the next code point
            return kReplacement;
        }
        value = (value << 6) | (b & 0x3F);
    }
    pos = i;
    return value;
}

}  // namespace ts::utf8
