#pragma once
// The game's words in the device's language, by key: a plain singleton made on the first Shared(),
// which reads the device language (DeviceLocale) once and loads that language's table,
// "Localization/RU" for Russian and "Localization/EN" for every other language. The table is fixed
// for the rest of the run.
//
// The table's text is cut into lines at every line feed and only there (a carriage return stays, at
// the end of its text). An empty line and a line without a space are skipped; in every other line the
// key is everything before the first space and the text everything after it, untouched (a tab is an
// ordinary character). Keys may repeat: a lookup takes the first line of its key. A missing table is
// an empty one; one that is there but cannot be read (over the assets' 16 MiB cap on text) is said
// once on the error stream, and the English table is read in its place. A text longer than
// kMaxLabelBytes is cut there (at the start of a UTF-8 sequence): no label of the game comes near it,
// and laying out megabytes took the first frame tens of seconds.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/DeviceLocale.h"

namespace ts {

class Singletons;

class LocalizationManager {
public:
    static LocalizationManager& Shared();

    static constexpr std::size_t kMaxLabelBytes = 4096;

    // The text of `key` (exact, case-sensitive); " " when the key is not in the table.
    std::string GetText(std::string_view key) const;
    // The device language the table was chosen by.
    SystemLanguage GetLanguage() const { return selectLanguage; }
    // Reads the table of `language` in place of the one in use (the player's choice of language);
    // labels already shown keep their words until they are set again.
    void UseLanguage(SystemLanguage language);

private:
    friend class Singletons;
    LocalizationManager();

    void LoadFiles();
    void ParseTextAsset(std::string_view asset);

    // The single instance is held by Singletons (it stands for the static `staticObject`).
    SystemLanguage selectLanguage = SystemLanguage::Unknown;
    std::vector<std::string> keys;    // in the order of the table's lines
    std::vector<std::string> values;  // values[i] is the text of keys[i]
};

}  // namespace ts
