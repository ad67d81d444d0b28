#pragma once
// The protected preferences store: the only way the game keeps anything between runs. A static facade
// over the platform preference store (PreferencePlatform::Store()) that hides names and values:
//
// - the stored name of a key k is the MD5 digest, in lower-case hexadecimal (32 characters), of the UTF-8
//   text k + secret text + device identifier, so an entry reads back only on the device that wrote it;
// - the stored value of a text t is Base64 (standard alphabet, "=" padding) of DES-CBC with PKCS#7 padding
//   of t as UTF-16 little-endian. 0-3 code units give 12 characters, 4-7 give 24, 8-11 give 32.
//
// Every type is stored through its text form: integers in plain decimal ("-5", "0"), floats in general
// form with at most 7 significant digits and "." ("0.5", "1.234568E+08"). Getters give their default for
// a missing entry and for one that cannot be deciphered or parsed; such an entry stays as it is.
// Every write notes itself in PreferencePlatform::Revision, for readers that keep a value.
// Nothing is cached between calls: each call computes its names and ciphers afresh and asks the
// platform for the store and the device identifier again. Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ts {

class SPlayerPrefs {
public:
    SPlayerPrefs() = delete;

    // The longest stored value a getter deciphers (its text some 24 thousand characters); a longer
    // one reads as missing, and stays as it is.
    static constexpr std::size_t kMaxStoredChars = std::size_t{64} << 10;

    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static std::string GetString(std::string_view key);

    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
    static std::int32_t GetInt(std::string_view key);

    static void SetLong(std::string_view key, std::int64_t value);
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);
    static std::int64_t GetLong(std::string_view key);

    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue);
    static float GetFloat(std::string_view key);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Empties the whole platform store, entries written by others included.
    static void DeleteAll();
    // Asks the platform store to write to lasting storage now. The game itself never needs it.
    static void Save();

private:
    // The stored name of `key`.
    static std::string md5(std::string_view key);
    // The stored value of the text `text`.
    static std::string encrypt(std::string_view text);
    // The text of a stored value; empty when it is not Base64, not whole cipher blocks or badly padded.
    static std::optional<std::string> decrypt(std::string_view stored);
    // The deciphered text under `key`, or empty when there is none or it cannot be deciphered.
    static std::optional<std::string> ReadText(std::string_view key);
};

}  // namespace ts
