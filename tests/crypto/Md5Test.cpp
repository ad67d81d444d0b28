/*
 * Checks MD5 hex digests of short texts, the empty one included, against known values, and the
 * byte-to-hex conversion separately.
 */
#include <gtest/gtest.h>

#include "platform/crypto/Md5.h"

namespace ts {
namespace {

// Expected digests from: printf '%s' TEXT | md5sum
TEST(Md5, HexDigestMatchesMd5sum) {
    struct Case {
        const char* text;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"turnshard", "0b96be6c8293861e456f99770307bbf0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.text), c.hex) << c.text;
}

TEST(Md5, HexWritesLeadingZerosInLowerCase) {
    // Without padding to two digits, 0x00 and 0x0f would come out as "0" and "f", making the whole
    // "0fa0ff".
    const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(HexLower(bytes), "000fa0ff");
}

}  // namespace
}  // namespace ts
