#pragma once
// The game's words in the device's language, by key. A plain singleton made on the first Shared().
// Until the language tables arrive every key is missing and reads as a single space, which is what a
// missing key reads as anyway.
#include <string>
#include <string_view>

namespace ts {

class Singletons;

class LocalizationManager {
public:
    static LocalizationManager& Shared();

    // The text of `key`; " " when the key is not in the table.
    std::string GetText(std::string_view key) const;

private:
    friend class Singletons;
    LocalizationManager() = default;
};

}  // namespace ts
