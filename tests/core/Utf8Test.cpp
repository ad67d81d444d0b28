/*
 * Runs tables of byte strings through the UTF-8 decoder: whole texts by repeated utf8::Next,
 * single steps by utf8::Decode at offset 0, and lead bytes by utf8::SequenceLength. The tables
 * share one rule for broken input: a step takes the longest run that could still begin a valid
 * sequence, or one byte if there is none, and yields one replacement sign.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Utf8.h"

namespace ts::test {
namespace {

// The loop has no increment: it ends only because Next moves pos forward on every call, also on
// broken bytes.
std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < text.size();) out.push_back(utf8::Next(text, pos));
    return out;
}

constexpr char32_t R = utf8::kReplacement;

struct Case {
    const char* name;
    // A std::string and not a C string, so that the embedded nul case keeps all 3 of its bytes.
    std::string bytes;
    std::vector<char32_t> expected;
};

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBrokenPiece) {
    // E2 82 could still become a three-byte character, so it gives one R. E0 must be followed by
    // A0 or more, so in E0 80 80 each byte fails alone: three R. The literal before "A" is split
    // because \x82A would read as one hex escape.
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

// What the callers that escape broken bytes rely on: how many bytes a step takes, and whether they were
// UTF-8 at all (an encoded U+FFFD is, though it reads as the replacement sign).
TEST(Utf8, StepsSayTheirLengthAndWhetherTheyWereWellFormed) {
    struct StepCase {
        const char* name;
        std::string bytes;
        std::size_t length;
        bool wellFormed;
    };
    // Only the first step is checked: F0 9F 41 takes 2 bytes and leaves the 41 to be read as a
    // character of its own.
    const StepCase cases[] = {
        {"ascii", "A", 1, true},
        {"two bytes", "\xC3\xA9", 2, true},
        {"an encoded replacement sign", "\xEF\xBF\xBD", 3, true},
        {"four bytes", "\xF0\x9F\x98\x80", 4, true},
        {"stray continuation", "\x80", 1, false},
        {"lead C0", "\xC0\xAF", 1, false},
        {"cut after two of three", "\xE2\x82", 2, false},
        {"cut by ascii", "\xE2\x82z", 2, false},
        {"overlong three bytes", "\xE0\x80\x80", 1, false},
        {"surrogate", "\xED\xA0\x80", 1, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 1, false},
        {"bad third byte", "\xF0\x9F\x41", 2, false},
    };
    for (const StepCase& c : cases) {
        const utf8::Step step = utf8::Decode(c.bytes, 0);
        EXPECT_EQ(step.length, c.length) << c.name;
        EXPECT_EQ(step.wellFormed, c.wellFormed) << c.name;
        if (!c.wellFormed) {
            EXPECT_EQ(step.point, R) << c.name;
        }
    }
}

TEST(Utf8, SequenceLengthFollowsTheLeadByte) {
    // The values sit on both sides of each limit. C1 could encode at most 0x7F, which fits one
    // byte, and F5 starts at 0x140000, above U+10FFFF, so both count as 1.
    const std::pair<std::uint8_t, std::size_t> cases[] = {
        {0x41, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 1}, {0xC1, 1}, {0xC2, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 1}, {0xFF, 1},
    };
    // The cast makes a failure print the lead as a number, since a uint8_t streams as a character.
    for (const auto& [lead, length] : cases) EXPECT_EQ(utf8::SequenceLength(lead), length) << int(lead);
}

}  // namespace
}  // namespace ts::test
