/*
 * Makes untrusted text printable on one line. Both public functions run the same pass, Escape, and
 * differ only in whether single quotes are escaped and added around the result. The pass treats
 * ASCII byte by byte and decodes anything higher as UTF-8, copying a character through only when
 * it is well formed and harmless to display.
 */
#include "platform/core/QuotedText.h"

#include <cstdint>
#include <cstdio>

#include "platform/core/Utf8.h"

namespace ts {
namespace {

void AppendByteEscape(std::string& out, unsigned char byte) {
    // Exactly a backslash, an x, two hex digits and the terminating null.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

bool ReordersOrBreaksLines(char32_t point) {
    return point == 0x061c || point == 0x200e || point == 0x200f || (point >= 0x2028 && point <= 0x202e) ||
           (point >= 0x2066 && point <= 0x2069);
}

std::string Escape(std::string_view text, bool quote) {
    std::string out;
    out.reserve(text.size() + 2);
    std::size_t i = 0;
    while (i < text.size()) {
        // Unsigned, because a negative char would pass the ASCII test below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            if (c == '\\') {
                // Doubled in both modes, so a backslash followed by n in the input stays distinct
                // from an escaped line break.
                out += "\\\\";
            } else if (quote && c == '\'') {
                out += "\\'";
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else if (c < 0x20 || c == 0x7f) {
                AppendByteEscape(out, c);
            } else {
                out += static_cast<char>(c);
            }
            continue;
        }
        const utf8::Step step = utf8::Decode(text, i);
        const char32_t point = step.point;
        const std::size_t length = step.wellFormed ? step.length : 0;
        if (length == 0 || point < 0xa0) {
            // A byte that is not UTF-8, or a C1 control, which some terminals act on.
            for (std::size_t k = 0; k < (length == 0 ? 1 : length); ++k)
                AppendByteEscape(out, static_cast<unsigned char>(text[i + k]));
            // After a malformed byte, decoding resumes at the very next one, so a valid character
            // behind it still shows. A C1 control is skipped whole: U+0085 comes out as \xc2\x85.
            i += length == 0 ? 1 : length;
        } else if (ReordersOrBreaksLines(point)) {
            char hex[16];  // room for any 32-bit value: the compiler no longer sees the decoder's range
            std::snprintf(hex, sizeof hex, "\\u{%04X}", static_cast<unsigned>(point));
            out += hex;
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace

std::string EscapedText(std::string_view text) {
    return Escape(text, false);
}

std::string QuotedText(std::string_view text) {
    return "'" + Escape(text, true) + "'";
}

}  // namespace ts
