/*
 * Loads one language's table into two parallel vectors and answers lookups from them. The
 * constructor fixes the language before it fills the table, so a lookup never loads anything.
 */
#include "look/LocalizationManager.h"

#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"

namespace ts {

LocalizationManager& LocalizationManager::Shared() {
    return Singletons::Get<LocalizationManager>();
}

LocalizationManager::LocalizationManager() : selectLanguage(DeviceLocale::Shared().Language()) {
    LoadFiles();
}

std::string LocalizationManager::GetText(std::string_view key) const {
    // A plain scan in table order: the first line of a repeated key wins.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return values[i];
    return " ";
}

void LocalizationManager::LoadFiles() {
    const char* path = selectLanguage == SystemLanguage::Russian ? "Localization/RU" : "Localization/EN";
    // A failed load becomes empty text, which parses to no entries.
    ParseTextAsset(Resources::Shared().LoadText(path).value_or(std::string()));
}

void LocalizationManager::ParseTextAsset(std::string_view asset) {
    keys.clear();
    values.clear();
    std::size_t start = 0;
    while (start < asset.size()) {
        const std::size_t feed = asset.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? asset.size() : feed;
        const std::string_view line = asset.substr(start, end - start);
        // Moves on before the skip below, or a line without a space would loop forever; after the
        // last line start is size + 1, which ends the loop.
        start = end + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;  // an empty line has no space either
        keys.emplace_back(line.substr(0, space));
        // A line ending at its first space gives an empty text, since substr accepts a start equal
        // to the size.
        values.emplace_back(line.substr(space + 1));
    }
}

}  // namespace ts
