#include "save/SPlayerPrefs.h"

#include <cstdlib>

#include "platform/crypto/Base64.h"
#include "platform/crypto/DesCbc.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Utf16.h"
#include "platform/store/PreferencePlatform.h"
#include "save/PrefsSettings.h"
#include "save/PrefsText.h"

// The build defaults come from the CMake cache (TURNSHARD_PREFS_SECRET, _KEY, _IV), see src/CMakeLists.txt.
#if !defined(TURNSHARD_PREFS_SECRET_DEFAULT) || !defined(TURNSHARD_PREFS_KEY_DEFAULT) || \
    !defined(TURNSHARD_PREFS_IV_DEFAULT)
#error "the preference settings' build defaults must be given as compile definitions"
#endif

namespace ts {

namespace {

static_assert(PrefsSettings::IsSecretText(TURNSHARD_PREFS_SECRET_DEFAULT),
              "TURNSHARD_PREFS_SECRET must be 53 ASCII letters and digits");
// Settings dereferences both parsed blocks without testing them; this check and the next guarantee
// at compile time that they hold a value.
static_assert(PrefsSettings::ParseBlock(TURNSHARD_PREFS_KEY_DEFAULT).has_value(),
              "TURNSHARD_PREFS_KEY must be 16 hexadecimal digits");
static_assert(PrefsSettings::ParseBlock(TURNSHARD_PREFS_IV_DEFAULT).has_value(),
              "TURNSHARD_PREFS_IV must be 16 hexadecimal digits");

// Set on first use, for the whole run; environment values of the right form replace the build defaults.
const PrefsSettings& Settings() {
    // getenv gives null for an unset variable, which WithOverrides takes as "keep the default".
    // Being a static local, this is evaluated once, so later changes to the environment have no
    // effect.
    static const PrefsSettings settings = PrefsSettings::WithOverrides(
        PrefsSettings{
            .secretKey = TURNSHARD_PREFS_SECRET_DEFAULT,
            .key = *PrefsSettings::ParseBlock(TURNSHARD_PREFS_KEY_DEFAULT),
            .iv = *PrefsSettings::ParseBlock(TURNSHARD_PREFS_IV_DEFAULT),
        },
        std::getenv("TURNSHARD_PREFS_SECRET"), std::getenv("TURNSHARD_PREFS_KEY"),
        std::getenv("TURNSHARD_PREFS_IV"));
    return settings;
}

}  // namespace

std::string SPlayerPrefs::md5(std::string_view key) {
    const PrefsSettings& settings = Settings();
    const std::string& deviceId = PreferencePlatform::DeviceId();
    std::string joined;
    joined.reserve(key.size() + settings.secretKey.size() + deviceId.size());
    // The order is part of the storage format: joined differently, the digest changes and existing
    // entries are no longer found.
    joined.append(key).append(settings.secretKey).append(deviceId);
    return Md5Hex(joined);
}

std::string SPlayerPrefs::encrypt(std::string_view text) {
    const PrefsSettings& settings = Settings();
    // For example, "1.234568E+08" is 12 code units or 24 bytes; padding adds a whole block, making
    // 32 bytes, and Base64 turns those into 44 characters.
    return Base64Encode(DesCbcEncrypt(settings.key, settings.iv, Utf8ToUtf16Le(text)));
}

// Undoes encrypt's steps in reverse order. An empty string is a valid result, distinct from the
// empty optional that marks a failure.
std::optional<std::string> SPlayerPrefs::decrypt(std::string_view stored) {
    const PrefsSettings& settings = Settings();
    const auto cipher = Base64Decode(stored);
    if (!cipher) return std::nullopt;
    const auto plain = DesCbcDecrypt(settings.key, settings.iv, *cipher);
    if (!plain) return std::nullopt;
    return Utf16LeToUtf8(*plain);
}

std::optional<std::string> SPlayerPrefs::ReadText(std::string_view key) {
    // One look-up answers both "is there an entry" and "what is its text": asking the store twice (and
    // digesting the name twice) doubled the cost of every read for the same result.
    const auto stored = PreferencePlatform::Store().Find(md5(key));
    // A value longer than any the game writes is not deciphered: two of 50 MB under the game's names
    // made every read decipher 50 MB.
    if (!stored || stored->size() > kMaxStoredChars) return std::nullopt;
    return decrypt(*stored);
}

void SPlayerPrefs::SetString(std::string_view key, std::string_view value) {
    PreferencePlatform::NoteWrite();  // first: a write that fails part way may still have changed it
    PreferencePlatform::Store().SetText(md5(key), encrypt(value));
}

std::string SPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto text = ReadText(key);
    // The move is reached only when a text exists, and it spares a copy of the deciphered string.
    return text ? std::move(*text) : std::string(defaultValue);
}

std::string SPlayerPrefs::GetString(std::string_view key) {
    return GetString(key, "");
}

void SPlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    SetString(key, PrefsText::FromInteger(value));
}

std::int32_t SPlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    const auto text = ReadText(key);
    if (!text) return defaultValue;
    // Integers of both widths share one text form, so GetLong can read what SetInt wrote. The
    // reverse holds only within 32 bits: a stored 3000000000 gives defaultValue here.
    return PrefsText::ToInt(*text).value_or(defaultValue);
}

std::int32_t SPlayerPrefs::GetInt(std::string_view key) {
    return GetInt(key, 0);
}

void SPlayerPrefs::SetLong(std::string_view key, std::int64_t value) {
    SetString(key, PrefsText::FromInteger(value));
}

std::int64_t SPlayerPrefs::GetLong(std::string_view key, std::int64_t defaultValue) {
    const auto text = ReadText(key);
    if (!text) return defaultValue;
    return PrefsText::ToLong(*text).value_or(defaultValue);
}

std::int64_t SPlayerPrefs::GetLong(std::string_view key) {
    return GetLong(key, 0);
}

void SPlayerPrefs::SetFloat(std::string_view key, float value) {
    // Seven significant digits may not restore the exact value: 16777216 is stored as
    // "1.677722E+07" and reads back as 16777220.
    SetString(key, PrefsText::FromFloat(value));
}

float SPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const auto text = ReadText(key);
    if (!text) return defaultValue;
    return PrefsText::ToFloat(*text).value_or(defaultValue);
}

float SPlayerPrefs::GetFloat(std::string_view key) {
    return GetFloat(key, 0.0f);
}

bool SPlayerPrefs::HasKey(std::string_view key) {
    // Tests only for the name, without deciphering, so it can be true for an entry whose getter
    // still returns the default.
    return PreferencePlatform::Store().Has(md5(key));
}

void SPlayerPrefs::DeleteKey(std::string_view key) {
    PreferencePlatform::NoteWrite();  // first: a write that fails part way may still have changed it
    PreferencePlatform::Store().Delete(md5(key));
}

void SPlayerPrefs::DeleteAll() {
    PreferencePlatform::NoteWrite();  // first: a write that fails part way may still have changed it
    PreferencePlatform::Store().DeleteAll();
}

void SPlayerPrefs::Save() {
    PreferencePlatform::Store().Save();
}

}  // namespace ts
