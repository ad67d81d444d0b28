/*
 * Checks how PrefsSettings::WithOverrides lays optional texts for the secret, the key and the
 * vector over a set of defaults. The tests pass the texts in that order, with null for one that is
 * not given, and compare the result with kDefaults. A text of the wrong form leaves its own
 * default in place and does not disturb the other values.
 */
#include <gtest/gtest.h>

#include "save/PrefsSettings.h"

namespace ts {
namespace {

// Key and vector share no byte, so a mix-up of the two would show. The secret equals none of the
// texts tried below, which the comparison with c.text relies on.
const PrefsSettings kDefaults{
    .secretKey = "DefaultSecretDefaultSecretDefaultSecretDefaultSecret0",
    .key = {1, 2, 3, 4, 5, 6, 7, 8},
    .iv = {9, 10, 11, 12, 13, 14, 15, 16},
};

TEST(PrefsSettings, SecretOverrideMustBe53LettersAndDigits) {
    struct Case {
        std::string text;
        bool taken;
    };
    const Case cases[] = {
        {std::string(53, 'a'), true},
        {"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ", true},
        {std::string(52, 'a'), false},
        {std::string(54, 'a'), false},
        {std::string(52, 'a') + "-", false},
        {std::string(52, 'a') + " ", false},
        {std::string(51, 'a') + "\xc3\xa9", false},  // é: 53 bytes but not ASCII
        {"", false},
    };
    ASSERT_EQ(kDefaults.secretKey.size(), 53u);
    for (const auto& c : cases) {
        const PrefsSettings s = PrefsSettings::WithOverrides(kDefaults, c.text.c_str(), nullptr, nullptr);
        EXPECT_EQ(s.secretKey == c.text, c.taken) << c.text;
        if (!c.taken) {
            EXPECT_EQ(s.secretKey, kDefaults.secretKey);
        }
    }
}

TEST(PrefsSettings, KeyAndVectorOverridesMustBe16HexDigits) {
    struct Case {
        const char* text;
        std::optional<DesBlock> block;
    };
    // The texts with "g", "0x" and a leading space are all 16 characters long, so they are refused
    // for their characters and not for their length.
    const Case cases[] = {
        {"0123456789abcdef", DesBlock{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}},
        {"0123456789ABCDEF", DesBlock{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}},
        {"0123456789abcde", std::nullopt},
        {"0123456789abcdef0", std::nullopt},
        {"0123456789abcdeg", std::nullopt},
        {"0x23456789abcdef", std::nullopt},
        {" 123456789abcdef", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const PrefsSettings key = PrefsSettings::WithOverrides(kDefaults, nullptr, c.text, nullptr);
        const PrefsSettings iv = PrefsSettings::WithOverrides(kDefaults, nullptr, nullptr, c.text);
        // An empty optional marks a refused text, for which the default must remain.
        EXPECT_EQ(key.key, c.block.value_or(kDefaults.key)) << c.text;
        EXPECT_EQ(iv.iv, c.block.value_or(kDefaults.iv)) << c.text;
        EXPECT_EQ(key.iv, kDefaults.iv);
        EXPECT_EQ(iv.key, kDefaults.key);
    }
}

// With this key all DES round keys are equal, so enciphering twice gives back the plain text. A
// CBC vector is only XORed into the first block, so the same bytes are accepted there, even in the
// call that refuses the key.
TEST(PrefsSettings, WeakDesKeyIsNotTakenButAsVectorItIsFine) {
    const PrefsSettings s =
        PrefsSettings::WithOverrides(kDefaults, nullptr, "0101010101010101", "0101010101010101");
    EXPECT_EQ(s.key, kDefaults.key);
    EXPECT_EQ(s.iv, (DesBlock{1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(PrefsSettings, UnsetValuesKeepTheDefaults) {
    const PrefsSettings s = PrefsSettings::WithOverrides(kDefaults, nullptr, nullptr, nullptr);
    EXPECT_EQ(s.secretKey, kDefaults.secretKey);
    EXPECT_EQ(s.key, kDefaults.key);
    EXPECT_EQ(s.iv, kDefaults.iv);
}

}  // namespace
}  // namespace ts
