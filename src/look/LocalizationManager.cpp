#include "look/LocalizationManager.h"

#include <iostream>
#include <optional>

#include "platform/assets/Resources.h"
#include "platform/core/QuotedText.h"
#include "platform/core/Shared.h"

namespace ts {

LocalizationManager& LocalizationManager::Shared() {
    return Singletons::Get<LocalizationManager>();
}

LocalizationManager::LocalizationManager() : selectLanguage(DeviceLocale::Shared().Language()) {
    LoadFiles();
}

void LocalizationManager::UseLanguage(SystemLanguage language) {
    if (language == selectLanguage) return;
    selectLanguage = language;
    LoadFiles();
}

std::string LocalizationManager::GetText(std::string_view key) const {
    // A plain scan in table order: the first line of a repeated key wins.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return values[i];
    return " ";
}

namespace {

constexpr const char* kEnglish = "Localization/EN";

// The table at `path`; empty when there is none. One that is there and cannot be read (larger than
// the assets' 16 MiB cap on text, or not a file) is said once, on `err`.
std::optional<std::string> LoadTable(const char* path, bool english, std::ostream& err) {
    const auto file = Resources::Shared().Resolve(path, ".txt");
    if (!file) return std::nullopt;
    auto text = Resources::Shared().LoadText(path);
    if (!text)
        err << "turnshard: the labels in " << QuotedText(file->string())
            << " cannot be read (a file of at most 16 MiB is needed); "
            << (english ? "the labels stay blank" : "English is used") << '\n';
    return text;
}

// A label's text cut to kMaxLabelBytes, at the start of a UTF-8 sequence.
std::string_view Capped(std::string_view text) {
    if (text.size() <= LocalizationManager::kMaxLabelBytes) return text;
    std::size_t end = LocalizationManager::kMaxLabelBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

void LocalizationManager::LoadFiles() {
    const bool russian = selectLanguage == SystemLanguage::Russian;
    std::optional<std::string> table;
    bool unreadable = false;
    if (russian) {
        const auto file = Resources::Shared().Resolve("Localization/RU", ".txt");
        table = LoadTable("Localization/RU", false, std::cerr);
        unreadable = file && !table;
    }
    if (!russian || unreadable) table = LoadTable(kEnglish, true, std::cerr);
    ParseTextAsset(table.value_or(std::string()));
}

void LocalizationManager::ParseTextAsset(std::string_view asset) {
    keys.clear();
    values.clear();
    std::size_t start = 0;
    while (start < asset.size()) {
        const std::size_t feed = asset.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? asset.size() : feed;
        const std::string_view line = asset.substr(start, end - start);
        start = end + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;  // an empty line has no space either
        keys.emplace_back(line.substr(0, space));
        values.emplace_back(Capped(line.substr(space + 1)));
    }
}

}  // namespace ts
