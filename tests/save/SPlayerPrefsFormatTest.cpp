// The stored form of names and values, pinned with strings computed by independent tools, so that a
// change in our encoding cannot pass unnoticed and saved games stay readable.
#include <gtest/gtest.h>

#include "save/PrefsFixture.h"
#include "save/SPlayerPrefs.h"

namespace ts {
namespace {

using test::PrefsFixture;

class StoredForm : public PrefsFixture {};

// Names: printf '%s' "KEY${SECRET}DEVICE" | md5sum
// with SECRET=N7c2XZrE9rMzcctpwiOvlsePgrflOBrAvCT0q2HF1SfcJIio53yv4
TEST_F(StoredForm, NameIsMd5OfKeySecretAndDeviceInLowerHex) {
    struct Case {
        const char* key;
        const char* device;
        const char* name;
    };
    const Case cases[] = {
        {"Style", "test-device-0001", "3dbbda9a2d95bfeee8463406ba493971"},
        {"style", "test-device-0001", "dab677456e9a58468a5e9c9bc2a165a0"},
        {"Style", "other-device-0002", "2eb1df66944c750955947900c6792d4a"},
    };
    for (const auto& c : cases) {
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), c.device);
        SPlayerPrefs::SetInt(c.key, 1);
        const auto entries = PreferencePlatform::Store().Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, c.name) << c.key << " on " << c.device;
    }
}

// Values: printf '%s' TEXT | iconv -f UTF-8 -t UTF-16LE |
//   openssl enc -des-cbc -K 4d69f12bf02932fb -iv 0e0ad151a51fc6e2 -provider legacy -provider default | base64
//   -w0
struct ValueCase {
    const char* text;
    const char* stored;
};
const ValueCase kValues[] = {
    {"1", "rLkqfyhRf/8="},
    {"", "2UmY0WtfkI0="},
    {"-2147483648", "SEMB14KYho0aJFsC/5/WgjxPkhyKjW4F"},
    {"0.5", "B2zO0iwBPy0="},
    {"Turnshard", "eFJvPQ7QTvV6pajTYsU/nfrW5H1LNnTI"},
    {"\xd0\x9f\xd0\xb0\xd0\xb7\xd0\xbb", "Qb2EojdN/Wabdtin2eXr3A=="},  // Пазл: four code units, eight bytes
    {"\xf0\x9f\xa7\xa9", "gqYz0UQk/W0="},                              // 🧩: a surrogate pair
};

TEST_F(StoredForm, ValueIsBase64OfDesCbcOfUtf16Le) {
    for (const auto& c : kValues) {
        store->DeleteAll();
        SPlayerPrefs::SetString("Style", c.text);
        EXPECT_EQ(OnlyEntry().value, c.stored) << c.text;
    }
    store->DeleteAll();
    SPlayerPrefs::SetInt("Style", 1);
    EXPECT_EQ(OnlyEntry().value, "rLkqfyhRf/8=");
    SPlayerPrefs::SetInt("Style", -2147483648);
    EXPECT_EQ(OnlyEntry().value, "SEMB14KYho0aJFsC/5/WgjxPkhyKjW4F");
    SPlayerPrefs::SetFloat("Style", 0.5f);
    EXPECT_EQ(OnlyEntry().value, "B2zO0iwBPy0=");
}

TEST_F(StoredForm, ValuesWrittenElsewhereInThisFormReadBack) {
    for (const auto& c : kValues) {
        store->SetText("3dbbda9a2d95bfeee8463406ba493971", c.stored);  // the name of "Style" on this device
        EXPECT_EQ(SPlayerPrefs::GetString("Style", "default"), c.text) << c.stored;
    }
    store->SetText("3dbbda9a2d95bfeee8463406ba493971", "SEMB14KYho0aJFsC/5/WgjxPkhyKjW4F");
    EXPECT_EQ(SPlayerPrefs::GetInt("Style", 7), -2147483648);
}

TEST_F(StoredForm, ValueLengthDependsOnlyOnUtf16CodeUnits) {
    const std::size_t expected[16] = {12, 12, 12, 12, 24, 24, 24, 24, 32, 32, 32, 32, 44, 44, 44, 44};
    for (std::size_t units = 0; units < 16; ++units) {
        SPlayerPrefs::SetString("ascii", std::string(units, 'x'));
        std::string cyrillic;
        for (std::size_t i = 0; i < units; ++i) cyrillic += "\xd0\x96";  // Ж: two UTF-8 bytes, one unit
        SPlayerPrefs::SetString("cyrillic", cyrillic);
        for (const auto& entry : store->Entries()) EXPECT_EQ(entry.value.size(), expected[units]) << units;
        EXPECT_EQ(SPlayerPrefs::GetString("ascii"), std::string(units, 'x'));
        EXPECT_EQ(SPlayerPrefs::GetString("cyrillic"), cyrillic);
    }
}

}  // namespace
}  // namespace ts
