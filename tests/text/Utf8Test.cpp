/*
 * Checks the UTF-8 decoder one code point at a time, on valid text and on each kind of damage. A
 * helper walks a byte string to its end and collects what the decoder returns, and a table pairs
 * byte strings with the expected code points.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Utf8.h"

namespace ts::test {
namespace {

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    // The loop has no step of its own: Next moves pos forward, and must do so even on broken
    // bytes, or the loop would not end.
    for (std::size_t pos = 0; pos < text.size();) out.push_back(utf8::Next(text, pos));
    return out;
}

constexpr char32_t R = utf8::kReplacement;

struct Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
};

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBrokenPiece) {
    // A cut-off but so far valid start counts as one piece, so E2 82 gives one sign. E0 80 is
    // invalid from its second byte, so E0 and both bytes after it give a sign each, three in all.
    // A byte that breaks a sequence is read again: in C3 C3 A9 the second C3 starts a good
    // character.
    const Case cases[] = {
        {"ascii", "A1 ", {U'A', U'1', U' '}},
        {"cyrillic", "Этап 1", {U'Э', U'т', U'а', U'п', U' ', U'1'}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"embedded nul", std::string("a\0b", 3), {U'a', 0, U'b'}},
        {"stray continuation", "\x80", {R}},
        {"never in utf-8", "\xFF\xFE", {R, R}},
        {"truncated at the end", "A\xE2\x82", {U'A', R}},
        {"truncated before ascii",
         "\xE2\x82"
         "A",
         {R, U'A'}},
        {"lead then lead", "\xC3\xC3\xA9", {R, 0xE9}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\x80", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"lead F5", "\xF5\x80", {R, R}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.expected) << c.name;
}

}  // namespace
}  // namespace ts::test
