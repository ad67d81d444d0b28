// Stored values: what the preference store hands back is outside input (a store file anyone can
// edit). The first byte chooses how the rest is read:
//   even: the rest is a stored value as it stands (Base64 text of DES-CBC of UTF-16LE text);
//   odd:  the rest is the deciphered UTF-16LE bytes, which this target enciphers with the store's
//         key, so that odd texts reach the number readers.
// Either way the value is read back through SPlayerPrefs as text and as each number type, and every
// step on the way (Base64, DES-CBC with its padding, UTF-16LE, the number texts) is held to its
// promises on the same bytes.
#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzKit.h"
#include "platform/core/Shared.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/DesCbc.h"
#include "platform/crypto/Utf16.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "save/PrefsText.h"
#include "save/SPlayerPrefs.h"

namespace {

using namespace ts;

// The store's key and vector for this run, given to SPlayerPrefs through its environment overrides.
constexpr const char* kKeyHex = "4d69f12bf02932fb";
constexpr const char* kIvHex = "0e0ad151a51fc6e2";
constexpr DesBlock kKey{0x4d, 0x69, 0xf1, 0x2b, 0xf0, 0x29, 0x32, 0xfb};
constexpr DesBlock kIv{0x0e, 0x0a, 0xd1, 0x51, 0xa5, 0x1f, 0xc6, 0xe2};

void CheckBase64(std::string_view text) {
    const auto bytes = Base64Decode(text);
    if (!bytes) return;
    fuzz::Expect(Base64Encode(*bytes) == text, "Base64 that decodes is exactly what encoding writes");
}

void CheckDes(std::span<const std::uint8_t> cipher) {
    const auto plain = DesCbcDecrypt(kKey, kIv, cipher);
    if (!plain) return;
    const Bytes again = DesCbcEncrypt(kKey, kIv, *plain);
    fuzz::Expect(again.size() == cipher.size() && std::equal(again.begin(), again.end(), cipher.begin()),
                 "a cipher that deciphers is what enciphering the text gives");
}

void CheckUtf16(std::span<const std::uint8_t> bytes) {
    const std::string text = Utf16LeToUtf8(bytes);
    const Bytes units = Utf8ToUtf16Le(text);
    fuzz::Expect(Utf16LeToUtf8(units) == text, "text read from UTF-16 is well-formed UTF-8");
    fuzz::Expect(Utf16Length(text) * 2 == units.size(), "Utf16Length counts the code units written");
}

void CheckNumbers(std::string_view text) {
    const auto asInt = PrefsText::ToInt(text);
    const auto asLong = PrefsText::ToLong(text);
    if (asInt) fuzz::Expect(asLong && *asLong == *asInt, "an int text reads as the same long");
    if (asLong)
        fuzz::Expect(PrefsText::ToLong(PrefsText::FromInteger(*asLong)) == asLong,
                     "an integer's text reads back as the integer");
    if (const auto asFloat = PrefsText::ToFloat(text)) {
        const auto again = PrefsText::ToFloat(PrefsText::FromFloat(*asFloat));
        fuzz::Expect(again.has_value(), "a float's text reads back");
        if (std::isnan(*asFloat)) {
            fuzz::Expect(std::isnan(*again), "NaN reads back as NaN");
        } else if (std::isinf(*asFloat)) {
            fuzz::Expect(*again == *asFloat, "an infinity reads back as itself");
        } else {
            const float slack = std::abs(*asFloat) * 1e-6f + 1e-37f;
            fuzz::Expect(std::abs(*again - *asFloat) <= slack, "a float's text reads back to 7 digits");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TURNSHARD_PREFS_KEY", kKeyHex, 1);
    setenv("TURNSHARD_PREFS_IV", kIvHex, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool plainGiven = data[0] & 1;
    const auto rest = fuzz::Bytes(data + 1, size - 1);
    const std::string_view restText = fuzz::Text(data + 1, size - 1);

    CheckBase64(restText);
    CheckDes(rest);
    CheckUtf16(rest);
    CheckNumbers(restText);
    CheckNumbers(Utf16LeToUtf8(rest));

    const std::string stored =
        plainGiven ? Base64Encode(DesCbcEncrypt(kKey, kIv, rest)) : std::string(restText);
    Singletons::ResetAll();
    PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "fuzz");
    SPlayerPrefs::SetString("Fuzz", "");
    auto entries = PreferencePlatform::Store().Entries();
    fuzz::Expect(entries.size() == 1, "one setting makes one entry");
    PreferencePlatform::Store().SetText(entries[0].name, stored);

    const std::string text = SPlayerPrefs::GetString("Fuzz", "\x01");
    if (plainGiven) fuzz::Expect(text == Utf16LeToUtf8(rest), "a stored text reads back as its text");
    const auto asInt = SPlayerPrefs::GetInt("Fuzz", 7);
    fuzz::Expect(asInt == PrefsText::ToInt(text).value_or(7),
                 "GetInt reads the text's integer or the default");
    SPlayerPrefs::GetLong("Fuzz", 7);
    SPlayerPrefs::GetFloat("Fuzz", 7);
    fuzz::Expect(PreferencePlatform::Store().Find(entries[0].name) == stored,
                 "reading leaves the entry as it is");
    Singletons::ResetAll();
    return 0;
}
