#pragma once
// Checking UTF-8 from outside one sequence at a time, for code that keeps what is well formed and
// escapes or replaces each byte that is not (messages, analytics lines).
#include <cstddef>
#include <string_view>

namespace ts {

// Length of the well-formed multi-byte UTF-8 sequence at the start of `text`, with its code point in
// `point`; 0 when the bytes there are not one (an ASCII byte, a stray continuation byte, an overlong
// form, a surrogate, beyond U+10FFFF, cut off).
std::size_t DecodeUtf8(std::string_view text, char32_t& point);

}  // namespace ts
