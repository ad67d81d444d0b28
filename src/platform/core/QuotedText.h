#pragma once
// Text from outside (a path, a key, a word of a file) shown in a one-line message: every byte that a
// terminal would act on instead of showing is written as an escape, so a name holding a line break or
// an ESC sequence cannot split the message or colour the terminal.
#include <string>
#include <string_view>

namespace ts {

// `text` with "\\" for a backslash, "\n", "\r", "\t" for those controls, "\xHH" for every other C0
// control, DEL, a C1 control and each byte that is not part of valid UTF-8, and "\u{HHHH}" for the
// characters that reorder or break lines (U+061C, U+200E, U+200F, U+2028 to U+202E, U+2066 to
// U+2069). Everything else, other scripts included, stays as it is.
std::string EscapedText(std::string_view text);

// EscapedText between single quotes, with a quote inside written "\'": 'a\nb', 'it\'s'.
std::string QuotedText(std::string_view text);

}  // namespace ts
