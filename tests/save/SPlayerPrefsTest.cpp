/*
 * Checks the `SPlayerPrefs` facade as its callers see it: which value each getter gives for each
 * stored text, and what each call leaves in the platform store. The fixture gives every test an
 * empty in-memory store and a fixed device id. Tests write through the facade and then look twice,
 * through the getters and at the raw entries behind `store`; damaged values go into `store`
 * directly, since the facade would encipher them. A test that installs another platform store
 * clears `store`, because that pointer belongs to the one replaced.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include "save/PrefsFixture.h"
#include "save/SPlayerPrefs.h"

namespace ts {
namespace {

using test::PrefsFixture;

// The length check is needed as well as the search: `find_first_not_of` also gives `npos` for an
// empty text.
bool IsLowerHex32(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class SPlayerPrefsTest : public PrefsFixture {};

TEST_F(SPlayerPrefsTest, NeverWrittenKeyGivesEveryDefaultAndWritesNothing) {
    EXPECT_FALSE(SPlayerPrefs::HasKey("Missing"));
    EXPECT_EQ(SPlayerPrefs::GetInt("Missing", 7), 7);
    EXPECT_EQ(SPlayerPrefs::GetInt("Missing"), 0);
    EXPECT_EQ(SPlayerPrefs::GetLong("Missing", -9), -9);
    EXPECT_EQ(SPlayerPrefs::GetFloat("Missing", 2.5f), 2.5f);
    EXPECT_EQ(SPlayerPrefs::GetString("Missing"), "");
    EXPECT_EQ(SPlayerPrefs::GetString("Missing", "fallback"), "fallback");
    // Asking with a default must not store that default, or `HasKey` would become true after a
    // mere read.
    EXPECT_TRUE(store->Entries().empty());
}

TEST_F(SPlayerPrefsTest, SetIntAddsOneOpaqueEntry) {
    SPlayerPrefs::SetInt("Style", 1);
    EXPECT_EQ(SPlayerPrefs::GetInt("Style", 0), 1);
    EXPECT_TRUE(SPlayerPrefs::HasKey("Style"));
    const PreferenceEntry entry = OnlyEntry();
    EXPECT_TRUE(IsLowerHex32(entry.name)) << entry.name;
    // "1" is one UTF-16 unit, two bytes, padded to one 8-byte DES block; Base64 turns 8 bytes into
    // 12 characters, the last of them "=".
    EXPECT_EQ(entry.value.size(), 12u);
    EXPECT_EQ(entry.value.back(), '=');
}

TEST_F(SPlayerPrefsTest, KeysAreCaseSensitive) {
    SPlayerPrefs::SetInt("Style", 1);
    SPlayerPrefs::SetInt("style", 2);
    // The key goes into the MD5 as it is, with no folding of case, so the two spellings get
    // unrelated names and neither write replaces the other.
    EXPECT_EQ(store->Entries().size(), 2u);
    EXPECT_EQ(SPlayerPrefs::GetInt("Style"), 1);
    EXPECT_EQ(SPlayerPrefs::GetInt("style"), 2);
}

TEST_F(SPlayerPrefsTest, IntegersReadBackUnchanged) {
    for (std::int32_t value :
         {-5, 0, 1, 42, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        SPlayerPrefs::SetInt("n", value);
        EXPECT_EQ(SPlayerPrefs::GetInt("n", 99), value);
        // A number is stored as its decimal text with no mark of its type, so whatever `SetInt`
        // wrote can be read by the 64-bit and text getters too.
        EXPECT_EQ(SPlayerPrefs::GetLong("n", 99), value);
        EXPECT_EQ(SPlayerPrefs::GetString("n"), std::to_string(value));
    }
    for (std::int64_t value : {std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max(), std::int64_t{-1}}) {
        SPlayerPrefs::SetLong("n", value);
        EXPECT_EQ(SPlayerPrefs::GetLong("n", 99), value);
        EXPECT_EQ(SPlayerPrefs::GetString("n"), std::to_string(value));
    }
}

TEST_F(SPlayerPrefsTest, LongBeyondThirtyTwoBitsReadsAsIntDefault) {
    // The first values past either end of the 32-bit range. `GetInt` must give the default and not
    // the low 32 bits: 2147483648 cut to 32 bits would read as -2147483648.
    for (std::int64_t value : {std::int64_t{2147483648}, std::int64_t{-2147483649}}) {
        SPlayerPrefs::SetLong("n", value);
        EXPECT_EQ(SPlayerPrefs::GetInt("n", 7), 7) << value;
        EXPECT_EQ(SPlayerPrefs::GetLong("n", 7), value);
    }
}

TEST_F(SPlayerPrefsTest, EmptyTextIsStoredAndReadsBackEmptyNotDefault) {
    SPlayerPrefs::SetString("t", "");
    // Padding adds a whole block to an empty text, so even "" is stored as 12 characters. That is
    // how a stored empty text differs from an entry that is itself empty, which cannot be
    // deciphered and reads as the default.
    EXPECT_EQ(OnlyEntry().value.size(), 12u);
    EXPECT_TRUE(SPlayerPrefs::HasKey("t"));
    EXPECT_EQ(SPlayerPrefs::GetString("t", "default"), "");
    EXPECT_EQ(SPlayerPrefs::GetInt("t", 7), 7);  // but it is not a number
}

TEST_F(SPlayerPrefsTest, IntegerTextsParseWithSpaceAndOneSign) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;  // empty: the default
    };
    const Case cases[] = {
        {"42", 42},
        {" 42 ", 42},
        {"\t-3\r\n", -3},
        {"+7", 7},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"99999999999999999999", {}},
        {"", {}},
        {" ", {}},
        {"+", {}},
        {"-", {}},
        {"+-1", {}},
        {"--1", {}},
        {"++1", {}},
        {"- 1", {}},
        {"1 2", {}},
        {"12abc", {}},
        {"abc", {}},
        {"1.5", {}},
        {"1e3", {}},
        {"0x10", {}},
        {"1,000", {}},
        {"\xd9\xa3", {}},  // Arabic-Indic 3
    };
    // No text in the table parses to -77, so getting -77 proves that the default was taken. The
    // twenty nines overflow 64 bits as well, which is why both getters can share one expected
    // value.
    for (const auto& c : cases) {
        SPlayerPrefs::SetString("n", c.text);
        EXPECT_EQ(SPlayerPrefs::GetInt("n", -77), c.value.value_or(-77)) << '"' << c.text << '"';
        EXPECT_EQ(SPlayerPrefs::GetLong("n", -77), c.value.value_or(-77)) << '"' << c.text << '"';
    }
    // Beyond 32 bits: only the 64-bit getter takes it.
    for (const char* text : {"2147483648", "-2147483649"}) {
        SPlayerPrefs::SetString("n", text);
        EXPECT_EQ(SPlayerPrefs::GetInt("n", -77), -77) << text;
        EXPECT_EQ(SPlayerPrefs::GetLong("n", -77), std::stoll(text)) << text;
    }
    // The lowest 64-bit value, with spaces around it, still parses; the text after it is one above
    // the highest, 2^63, and gives the default instead of wrapping round or stopping at the limit.
    SPlayerPrefs::SetString("n", " -9223372036854775808 ");
    EXPECT_EQ(SPlayerPrefs::GetLong("n", 0), std::numeric_limits<std::int64_t>::min());
    SPlayerPrefs::SetString("n", "9223372036854775808");
    EXPECT_EQ(SPlayerPrefs::GetLong("n", 5), 5);
}

TEST_F(SPlayerPrefsTest, FloatTextHasAtMostSevenSignificantDigits) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        const char* text;
        float readBack;
    };
    const Case cases[] = {
        {0.5f, "0.5", 0.5f},
        {-45.0f, "-45", -45.0f},
        {0.0f, "0", 0.0f},
        {100.0f, "100", 100.0f},
        {1.0f / 3.0f, "0.3333333", 0.3333333f},
        {1234567.0f, "1234567", 1234567.0f},
        {12345678.0f, "1.234568E+07", 1.234568e7f},
        {123456789.0f, "1.234568E+08", 1.234568e8f},
        {0.0001f, "0.0001", 0.0001f},
        {0.00001f, "1E-05", 0.00001f},
        {3.4028235e38f, "3.402823E+38", 3.402823e38f},
        {kInf, "Infinity", kInf},
        {-kInf, "-Infinity", -kInf},
    };
    // The read-back value may differ from the one written, because only seven digits are stored:
    // 12345678 becomes "1.234568E+07" and returns as 12345680. The largest float is stored rounded
    // down, to 3.402823E+38; rounded up it would no longer fit a float.
    for (const auto& c : cases) {
        SPlayerPrefs::SetFloat("f", c.value);
        EXPECT_EQ(SPlayerPrefs::GetString("f"), c.text);
        EXPECT_EQ(SPlayerPrefs::GetFloat("f", 99.0f), c.readBack) << c.text;
    }
    // NaN stands outside the table because it compares unequal even to itself, so `EXPECT_EQ` on
    // the read-back value could not pass.
    SPlayerPrefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(SPlayerPrefs::GetString("f"), "NaN");
    EXPECT_TRUE(std::isnan(SPlayerPrefs::GetFloat("f", 99.0f)));
}

TEST_F(SPlayerPrefsTest, FloatTextsParseWithPointAndExponent) {
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    const Case cases[] = {
        {"0.5", 0.5f}, {" 2.5 ", 2.5f}, {"+1.5", 1.5f}, {"-1.5", -1.5f}, {"1e3", 1000.0f}, {"1.5E-2", 0.015f},
        {".5", 0.5f},  {"5.", 5.0f},    {"42", 42.0f},  {"1,5", {}},     {"abc", {}},      {"", {}},
        {"1.5f", {}},  {"+-1", {}},     {"1e39", {}},   {"0x1p3", {}},
    };
    // A number must fill the whole text apart from outer white space, so "1.5f" and "1,5" give the
    // default. So do "1e39", which is too large for a float and does not become infinity, and the
    // hexadecimal form that `strtof` would accept.
    for (const auto& c : cases) {
        SPlayerPrefs::SetString("f", c.text);
        EXPECT_EQ(SPlayerPrefs::GetFloat("f", -77.0f), c.value.value_or(-77.0f)) << '"' << c.text << '"';
    }
}

// A numeric locale with "," as decimal separator, for the C library and the C++ streams alike.
class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

TEST_F(SPlayerPrefsTest, FloatFormIsTheSameInEveryLocale) {
    // The locale object owns the new facet and deletes it. This locale has no name, so the C
    // library's locale has to be set separately below.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Copied into a string because a later `setlocale` call may overwrite the text that the
    // returned pointer refers to.
    const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    bool commaC = false;
    for (const char* name : {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            commaC = true;
            break;
        }
    }
    SPlayerPrefs::SetFloat("f", 0.5f);
    const std::string text = SPlayerPrefs::GetString("f");
    const float back = SPlayerPrefs::GetFloat("f");
    // Both locales belong to the whole process, so they are put back before anything is checked or
    // printed, and the tests that follow run under the earlier ones.
    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previous);
    EXPECT_EQ(text, "0.5");
    EXPECT_EQ(back, 0.5f);
    // Where no such C locale is installed (minimal images), this checks the C++ locale alone.
    RecordProperty("c_locale_with_comma", commaC ? "yes" : "no");
}

TEST_F(SPlayerPrefsTest, UndecipherableStoredValueGivesDefaultAndStaysAsItWas) {
    struct Case {
        const char* what;
        const char* stored;
    };
    // Each is put under the name of "Style" as another program might.
    const Case cases[] = {
        {"not Base64", "not base64!"},
        {"missing padding", "rLkqfyhRf/8"},
        {"white space", "rLkqfyhR f/8="},
        {"empty", ""},
        {"three bytes, not a whole block", "rLkq"},
        {"seven bytes, not a whole block", "QUJDREVGRw=="},
        // printf '\0\0\0\0\0\0\0\0' enciphered the other way round deciphers to ...69: bad padding
        {"bad padding", "AAAAAAAAAAA="},
        // "1" enciphered under key 0123456789abcdef: deciphers under ours to ...14, bad padding
        {"another build's key", "qqaB0YoiTg4="},
    };
    // The stored name of "Style" for the fixture's device id and the pinned secret. With any other
    // secret the facade would look under a different name and `HasKey` would fail below.
    const std::string name = "3dbbda9a2d95bfeee8463406ba493971";
    for (const auto& c : cases) {
        store->SetText(name, c.stored);
        EXPECT_TRUE(SPlayerPrefs::HasKey("Style")) << c.what;
        EXPECT_EQ(SPlayerPrefs::GetInt("Style", 7), 7) << c.what;
        EXPECT_EQ(SPlayerPrefs::GetLong("Style", 7), 7) << c.what;
        EXPECT_EQ(SPlayerPrefs::GetFloat("Style", 7.0f), 7.0f) << c.what;
        EXPECT_EQ(SPlayerPrefs::GetString("Style", "d"), "d") << c.what;
        // Reading must neither repair nor remove the entry: all four getters have failed on it by
        // now, and it still holds the same text.
        EXPECT_EQ(store->GetText(name), c.stored) << c.what;
        EXPECT_EQ(store->Entries().size(), 1u) << c.what;
    }
}

// Two 50 MB values under the game's names made every read decipher 50 MB (the whole game's replay
// 41 s instead of 0.17 s): a value over the cap reads as missing, and stays as it is.
TEST_F(SPlayerPrefsTest, AValueOverTheCapReadsAsMissingAndStays) {
    // "0000...0007": a number with leading zeros, as long as the stored value allows, and longer.
    const std::size_t textAtCap = (SPlayerPrefs::kMaxStoredChars / 4) * 3 / 2 - 8;
    // Four Base64 characters carry three bytes and an ASCII character takes two; the 8 characters
    // taken off leave room for the "7" and the padding. With a cap of 4096, say, 1528 zeros and
    // the "7" make 3058 bytes, padded to 3064, stored as 4088 characters.
    SPlayerPrefs::SetString("Style", std::string(textAtCap, '0') + "7");
    ASSERT_LE(OnlyEntry().value.size(), SPlayerPrefs::kMaxStoredChars);
    EXPECT_EQ(SPlayerPrefs::GetInt("Style", 1), 7) << "at the cap, read";
    // With the same example cap, 64 more zeros make 3186 bytes, padded to 3192 and stored as 4256
    // characters, over the cap. The write itself is not refused; only reading applies the cap.
    SPlayerPrefs::SetString("Style", std::string(textAtCap + 64, '0') + "7");
    const std::string stored = OnlyEntry().value;
    ASSERT_GT(stored.size(), SPlayerPrefs::kMaxStoredChars);
    EXPECT_EQ(SPlayerPrefs::GetInt("Style", 1), 1);
    EXPECT_EQ(SPlayerPrefs::GetString("Style", "d"), "d");
    EXPECT_TRUE(SPlayerPrefs::HasKey("Style"));
    EXPECT_EQ(OnlyEntry().value, stored);
}

TEST_F(SPlayerPrefsTest, SameKeyOnTwoDevicesGivesTwoEntries) {
    SPlayerPrefs::SetInt("Style", 1);
    // The same store, reached from a device with another id.
    const MemoryPreferenceStore snapshot = *store;
    // The device id is part of the hashed name, so under the new id "Style" leads to a name that
    // the copied store does not hold.
    PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(snapshot), "other-device");
    store = nullptr;
    EXPECT_FALSE(SPlayerPrefs::HasKey("Style"));
    EXPECT_EQ(SPlayerPrefs::GetInt("Style", 5), 5);
    // Adds a second entry beside the first device's, which stays; the two names differ only
    // through the device id.
    SPlayerPrefs::SetInt("Style", 0);
    const auto entries = PreferencePlatform::Store().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].name, entries[1].name);
}

TEST_F(SPlayerPrefsTest, DeleteKeyRemovesOneEntryAndDeleteAllRemovesForeignOnesToo) {
    SPlayerPrefs::SetInt("a", 1);
    SPlayerPrefs::SetInt("b", 2);
    store->SetText("written-by-someone-else", "x");
    SPlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(SPlayerPrefs::HasKey("a"));
    EXPECT_TRUE(SPlayerPrefs::HasKey("b"));
    // What is left is "b" and the foreign entry, whose name no key of the facade produced.
    // `DeleteAll` empties the platform store itself, so it takes that one too.
    EXPECT_EQ(store->Entries().size(), 2u);
    SPlayerPrefs::DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
}

TEST_F(SPlayerPrefsTest, SaveAsksThePlatformStoreAndNothingElseDoes) {
    SPlayerPrefs::SetInt("a", 1);
    SPlayerPrefs::GetInt("a");
    // The value is already in the store at this point; `Save` is a separate request that neither a
    // write nor a read makes for itself.
    EXPECT_EQ(store->SaveCount(), 0);
    SPlayerPrefs::Save();
    EXPECT_EQ(store->SaveCount(), 1);
}

TEST_F(SPlayerPrefsTest, EachCallAsksThePlatformAgain) {
    SPlayerPrefs::SetInt("a", 1);
    const MemoryPreferenceStore snapshot = *store;
    // A new device id takes effect at the next call: nothing about the name is remembered.
    PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(snapshot), "other-device");
    store = nullptr;
    EXPECT_FALSE(SPlayerPrefs::HasKey("a"));
    // And so does a new store.
    PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(snapshot), test::kDeviceId);
    // Back under the first id the same name is computed again, so the copied entry is found.
    EXPECT_EQ(SPlayerPrefs::GetInt("a"), 1);
    PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), test::kDeviceId);
    // Same id and same key, but an empty store: a 1 here would mean that the facade had kept the
    // value itself.
    EXPECT_EQ(SPlayerPrefs::GetInt("a", 3), 3);
}

}  // namespace
}  // namespace ts
