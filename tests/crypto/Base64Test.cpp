#include <gtest/gtest.h>

#include "platform/crypto/Base64.h"

namespace ts {
namespace {

// Expected text from: printf '%s' TEXT | base64 -w0
TEST(Base64, EncodesAndDecodesLikeCoreutils) {
    struct Case {
        std::string_view plain;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(AsBytes(c.plain)), c.text);
        const auto decoded = Base64Decode(c.text);
        ASSERT_TRUE(decoded.has_value()) << c.text;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.plain);
    }
}

TEST(Base64, UsesPlusAndSlash) {
    const std::uint8_t bytes[] = {0xfb, 0xff, 0xbf};
    EXPECT_EQ(Base64Encode(bytes), "+/+/");
}

TEST(Base64, StrictDecodeRejectsEverythingElse) {
    const char* rejected[] = {
        "Zg",                    // missing padding
        "Zg=",                   // short padding
        "Zg===",                 // too much padding
        "Z===",                  // a lone digit cannot carry a byte
        "====",                  // padding only
        "Zm9v\n",                // line break
        "Zm9v YmFy",             // white space inside
        " Zm9v",                 // white space before
        "Zm9v ",                 // white space after
        "-_-_",                  // URL-safe alphabet
        "Zm=v",                  // padding inside
        "Zm9vYg==Zm9v",          // text after padding
        "Zh==",                  // unused bits set: not how any encoder writes "f"
        "Zm9=",                  // unused bits set
        "Zm9v\x80\x80\x80\x80",  // not ASCII
    };
    for (const char* text : rejected) EXPECT_FALSE(Base64Decode(text).has_value()) << '"' << text << '"';
}

}  // namespace
}  // namespace ts
