#pragma once
// The device's language, as the game reads it: set once at start-up by the application layer (from
// the command line, or from the system's preferred locales through the backend) and read by the
// game when it first needs words. Unknown until set, which every reader treats as "not Russian".
#include <cstdint>
#include <string_view>

namespace ts {

class Singletons;

enum class SystemLanguage : std::uint8_t { Unknown, English, Russian, Other };

// The language of a locale name: "ru", "ru_RU", "ru-RU" and "ru_RU.UTF-8@euro" are Russian, the same
// shapes of "en" English, any other language Other, in any letter case. An empty name, "C" and
// "POSIX" (no language set) give Unknown.
SystemLanguage LanguageOfLocale(std::string_view locale);

class DeviceLocale {
public:
    static DeviceLocale& Shared();

    SystemLanguage Language() const { return language_; }
    void SetLanguage(SystemLanguage language) { language_ = language; }

private:
    friend class Singletons;
    DeviceLocale() = default;
    SystemLanguage language_ = SystemLanguage::Unknown;
};

}  // namespace ts
