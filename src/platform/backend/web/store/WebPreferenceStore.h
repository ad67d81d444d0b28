#pragma once
// The browser's lasting preference store: the page's local storage, one entry per preference under
// kPrefix + the preference's name, its value the preference's text as it stands, the same names and
// values a desktop store keeps. Local storage is written before a call returns and outlives the page,
// a reload and the browser; Save() has nothing more to do. A write the browser refuses (storage full,
// storage switched off) gives false and is noted (FirstFailure).
//
// Main thread only, as the page's storage is.
#include <memory>

#include "platform/store/PreferenceStore.h"

namespace ts {

class WebPreferenceStore final : public PreferenceStore {
public:
    static constexpr const char* kPrefix = "turnshard.prefs/";

    // Empty when the page has no storage to keep anything in (switched off, a sandboxed frame).
    static std::unique_ptr<WebPreferenceStore> Open();

    bool SetText(std::string_view name, std::string_view value) override;
    std::optional<std::string> Find(std::string_view name) override;
    bool Has(std::string_view name) override;
    bool Delete(std::string_view name) override;
    bool DeleteAll() override;
    bool Save() override { return true; }
    std::vector<PreferenceEntry> Entries() override;
    // Keeps a copy of the entries and puts it back when the writes do not all last.
    bool WriteTogether(const std::function<bool()>& writes) override;

private:
    WebPreferenceStore() = default;
    bool inTogether_ = false;
    bool togetherFailed_ = false;
};

// The page's local storage under whole keys, for the other things the page keeps (device id,
// analytics lines). Get is empty when the key is missing or storage cannot be read; Set is false when
// the browser refuses the write.
namespace PageStorage {
bool Available();
std::optional<std::string> Get(std::string_view key);
bool Set(std::string_view key, std::string_view value);
bool Remove(std::string_view key);
// Every key that starts with `prefix`, in the browser's order.
std::vector<std::string> Keys(std::string_view prefix);
}  // namespace PageStorage

}  // namespace ts
