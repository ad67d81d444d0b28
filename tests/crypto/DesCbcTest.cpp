#include <gtest/gtest.h>

#include "platform/crypto/DesCbc.h"
#include "platform/crypto/Md5.h"

namespace ts {
namespace {

Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

DesBlock Block(std::string_view hex) {
    const Bytes bytes = FromHex(hex);
    DesBlock block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

const DesBlock kKey = Block("4d69f12bf02932fb");
const DesBlock kIv = Block("0e0ad151a51fc6e2");

// Expected cipher text from:
//   printf '%s' PLAIN | openssl enc -des-cbc -K KEY -iv IV -provider legacy -provider default | xxd -p
// The first case is the CBC example of FIPS 81 followed by one block of padding.
TEST(DesCbc, EncryptMatchesOpensslWithPkcs7Padding) {
    struct Case {
        DesBlock key;
        DesBlock iv;
        std::string_view plain;
        const char* cipherHex;
    };
    const Case cases[] = {
        {Block("0123456789abcdef"), Block("1234567890abcdef"), "Now is the time for all ",
         "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f662c16a27e4fcf277"},
        {kKey, kIv, "", "d94998d16b5f908d"},
        {kKey, kIv, "ABCDEFG", "09fbe13b999d5428"},
        {kKey, kIv, "ABCDEFGH", "73585fda53f6b6ab281265a538130210"},
    };
    for (const auto& c : cases) {
        const Bytes cipher = DesCbcEncrypt(c.key, c.iv, AsBytes(c.plain));
        EXPECT_EQ(HexLower(cipher), c.cipherHex) << c.plain;
        const auto plain = DesCbcDecrypt(c.key, c.iv, cipher);
        ASSERT_TRUE(plain.has_value()) << c.plain;
        EXPECT_EQ(std::string(plain->begin(), plain->end()), c.plain);
    }
}

TEST(DesCbc, CipherLengthIsNextWholeBlock) {
    for (std::size_t length = 0; length <= 17; ++length) {
        const Bytes plain(length, 0x41);
        EXPECT_EQ(DesCbcEncrypt(kKey, kIv, plain).size(), 8 * (length / 8 + 1)) << length;
    }
}

TEST(DesCbc, DecryptRejectsBadLengthAndBadPadding) {
    const Bytes good = FromHex("73585fda53f6b6ab281265a538130210");  // "ABCDEFGH", then a block of 08
    const Bytes lastByteFlipped = FromHex("73585fda53f6b6ab281265a538130211");
    Bytes oneByteOver = good;
    oneByteOver.push_back(0);
    struct Case {
        const char* what;
        DesBlock key;
        Bytes cipher;
    };
    const Case cases[] = {
        {"empty", kKey, {}},
        {"not whole blocks", kKey, Bytes(good.begin(), good.begin() + 12)},
        {"one byte over", kKey, oneByteOver},
        {"padding garbled", kKey, lastByteFlipped},
        {"other key", Block("0123456789abcdef"), good},
    };
    for (const auto& c : cases) EXPECT_FALSE(DesCbcDecrypt(c.key, kIv, c.cipher).has_value()) << c.what;
}

TEST(DesCbc, DecryptRejectsEveryPaddingThatIsNotPkcs7) {
    // Encipher raw blocks (a whole block of plain text gains a padding block, which we drop) whose last
    // bytes are chosen by hand, then check the decryptor's verdict on each.
    struct Case {
        const char* lastBlockHex;
        bool valid;
    };
    const Case cases[] = {
        {"4142434445464701", true},  {"4142434445460202", true},  {"0808080808080808", true},
        {"4142434445464700", false}, {"4142434445464709", false}, {"4142434445460302", false},
        {"0708080808080808", false}, {"41424344454647ff", false},
    };
    for (const auto& c : cases) {
        const Bytes raw = FromHex(c.lastBlockHex);
        Bytes cipher = DesCbcEncrypt(kKey, kIv, raw);
        cipher.resize(8);  // CBC: the first block's cipher depends only on the IV and that block
        EXPECT_EQ(DesCbcDecrypt(kKey, kIv, cipher).has_value(), c.valid) << c.lastBlockHex;
    }
}

TEST(DesCbc, WeakKeysAreRecognisedAndTheGameKeyIsNotOne) {
    EXPECT_TRUE(IsWeakDesKey(Block("0101010101010101")));
    EXPECT_TRUE(IsWeakDesKey(Block("fefefefefefefefe")));
    EXPECT_TRUE(IsWeakDesKey(Block("01fe01fe01fe01fe")));  // semi-weak
    EXPECT_FALSE(IsWeakDesKey(kKey));
}

}  // namespace
}  // namespace ts
