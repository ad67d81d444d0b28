#pragma once
// The game's one UTF-8 decoder, for text that comes from files, the player's locale and the saved game:
// it never fails and never reads past the end. It is strict: each maximal ill-formed subsequence (a
// stray continuation byte, a truncated sequence, an overlong form, a surrogate, a value above
// U+10FFFF) is one step of its own that reads as U+FFFD, as Unicode recommends, so a broken byte costs
// one replacement sign and the rest of the text survives. Callers that do something else with a broken
// piece (escape its bytes, count it differently) look at Step::wellFormed.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ts::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One step through the text: a code point, or one ill-formed piece.
struct Step {
    char32_t point = kReplacement;  // kReplacement for an ill-formed piece (and for U+FFFD itself)
    std::size_t length = 1;         // bytes taken, at least 1
    bool wellFormed = false;
};

// The bytes of the sequence that `lead` begins: 1 for ASCII and for a byte that begins none (a
// continuation byte, C0, C1, F5 to FF), else 2 to 4.
inline constexpr std::size_t SequenceLength(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// The step that starts at text[pos]. pos must be < text.size().
inline Step Decode(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) return {lead, 1, true};
    const std::size_t length = SequenceLength(lead);
    if (length == 1) return {};  // continuation byte without a lead, or a byte that never occurs in UTF-8
    char32_t value = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    std::uint8_t low = 0x80;   // allowed range of the second byte; narrower ranges exclude overlongs,
    std::uint8_t high = 0xBF;  // surrogates and values above U+10FFFF
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    for (std::size_t k = 1; k < length; ++k) {
        const std::size_t i = pos + k;
        // Truncated at the end of the text, or the offending byte starts the next step.
        if (i >= text.size()) return {kReplacement, k, false};
        const std::uint8_t b = byte(i);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return {kReplacement, k, false};
        value = (value << 6) | (b & 0x3F);
    }
    return {value, length, true};
}

// Decodes the step that starts at text[pos] and moves pos past it. pos must be < text.size().
inline char32_t Next(std::string_view text, std::size_t& pos) {
    const Step step = Decode(text, pos);
    pos += step.length;
    return step.point;
}

}  // namespace ts::utf8
