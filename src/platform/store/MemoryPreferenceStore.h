#pragma once
// A preference store that lives only in memory: for tests, and as the stand-in when no lasting store can
// be opened (the game then runs on defaults and keeps nothing).
#include <functional>
#include <map>

#include "platform/store/PreferenceStore.h"

namespace ts {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool SetText(std::string_view name, std::string_view value) override;
    std::optional<std::string> Find(std::string_view name) override;
    bool Has(std::string_view name) override;
    bool Delete(std::string_view name) override;
    bool DeleteAll() override;
    bool Save() override {
        ++saves;
        return true;
    }
    std::vector<PreferenceEntry> Entries() override;
    // Keeps a copy of the entries and puts it back when the writes do not all last.
    bool WriteTogether(const std::function<bool()>& writes) override;

    // How often Save was asked for; tests check who calls it.
    int SaveCount() const { return saves; }

private:
    std::map<std::string, std::string, std::less<>> entries;
    int saves = 0;
};

}  // namespace ts
