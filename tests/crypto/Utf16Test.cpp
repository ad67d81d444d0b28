#include <gtest/gtest.h>

#include "platform/crypto/Md5.h"
#include "platform/crypto/Utf16.h"

namespace ts {
namespace {

// Expected bytes from: printf '%s' TEXT | iconv -f UTF-8 -t UTF-16LE | xxd -p
TEST(Utf16, EncodesLittleEndianWithoutByteOrderMark) {
    struct Case {
        std::string_view utf8;
        const char* hex;
        std::size_t units;
    };
    const Case cases[] = {
        {"", "", 0},
        {"A1", "41003100", 2},
        {"\xc3\xa9", "e900", 1},                                      // é, two UTF-8 bytes
        {"\xd0\x9f\xd0\xb0\xd0\xb7\xd0\xbb", "1f04300437043b04", 4},  // Пазл
        {"\xe2\x82\xac", "ac20", 1},                                  // €, three bytes
        {"\xf0\x9f\xa7\xa9", "3ed8e9dd", 2},                          // 🧩, a surrogate pair
    };
    for (const auto& c : cases) {
        const Bytes bytes = Utf8ToUtf16Le(c.utf8);
        EXPECT_EQ(HexLower(bytes), c.hex);
        EXPECT_EQ(Utf16Length(c.utf8), c.units);
        EXPECT_EQ(Utf16LeToUtf8(bytes), c.utf8);
    }
}

TEST(Utf16, IllFormedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string_view utf8;
        std::string_view readBack;
    };
    const std::string_view fffd = "\xef\xbf\xbd";
    const Case cases[] = {
        {"\x80", fffd},                            // stray continuation byte
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},  // C0 is never a lead byte: two replacements
        {"\xe0\x80\xaf", fffd},                    // overlong three-byte form
        {"\xed\xa0\x80", fffd},                    // an encoded surrogate
        {"\xf4\x90\x80\x80", fffd},                // above U+10FFFF
        {"a\xe2\x82", "a\xef\xbf\xbd"},            // cut at the end
        {"\xe2\x82z", "\xef\xbf\xbdz"},            // cut before a plain character, which survives
        {"\xe0\x80z", "\xef\xbf\xbdz"},            // an overlong form cut short: one replacement, then z
        {"\xf0\x80\x80\x80", fffd},                // an overlong four-byte form is one replacement too
        {"\xe2\x82\xe2\x82\xac", "\xef\xbf\xbd\xe2\x82\xac"},  // a cut sequence, then a whole euro sign
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16LeToUtf8(Utf8ToUtf16Le(c.utf8)), c.readBack) << HexLower(AsBytes(c.utf8));
}

TEST(Utf16, UnpairedSurrogatesAndOddBytesReadAsReplacement) {
    const std::string fffd = "\xef\xbf\xbd";
    const std::uint8_t loneHigh[] = {0x3e, 0xd8, 0x41, 0x00};  // high surrogate, then "A"
    const std::uint8_t loneLow[] = {0xe9, 0xdd};
    const std::uint8_t highAtEnd[] = {0x41, 0x00, 0x3e, 0xd8};
    const std::uint8_t oddByte[] = {0x41, 0x00, 0x42};
    EXPECT_EQ(Utf16LeToUtf8(loneHigh), fffd + "A");
    EXPECT_EQ(Utf16LeToUtf8(loneLow), fffd);
    EXPECT_EQ(Utf16LeToUtf8(highAtEnd), "A" + fffd);
    EXPECT_EQ(Utf16LeToUtf8(oddByte), "A" + fffd);
}

}  // namespace
}  // namespace ts
