#include "platform/input/DeviceLocale.h"

#include <cctype>
#include <string>

#include "platform/core/Shared.h"

namespace ts {

SystemLanguage LanguageOfLocale(std::string_view locale) {
    // The language is what comes before the territory, the code set and the modifier.
    const auto end = locale.find_first_of("_-.@");
    std::string language(locale.substr(0, end));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (language.empty() || language == "c" || language == "posix") return SystemLanguage::Unknown;
    if (language == "ru") return SystemLanguage::Russian;
    if (language == "en") return SystemLanguage::English;
    return SystemLanguage::Other;
}

DeviceLocale& DeviceLocale::Shared() {
    return Singletons::Get<DeviceLocale>();
}

}  // namespace ts
