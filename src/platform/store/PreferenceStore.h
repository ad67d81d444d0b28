#pragma once
// The platform's persistent preference store: a flat set of text values under text names that outlives
// the run. The game never uses it directly; SPlayerPrefs wraps it with opaque names and enciphered values.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

struct PreferenceEntry {
    std::string name;
    std::string value;
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // Stores `value` under `name`, replacing any earlier value. Failures are not reported.
    virtual void SetText(std::string_view name, std::string_view value) = 0;
    // The value under `name`, or empty when there is none (or the store cannot be read).
    virtual std::optional<std::string> Find(std::string_view name) = 0;
    virtual bool Has(std::string_view name) = 0;
    virtual void Delete(std::string_view name) = 0;
    // Removes every entry, whoever wrote it.
    virtual void DeleteAll() = 0;
    // Writes everything to lasting storage now. Entries set earlier already survive the process ending;
    // this also makes them survive a power loss where the store distinguishes the two.
    virtual void Save() = 0;
    // Every entry, ordered by name; for tools and tests.
    virtual std::vector<PreferenceEntry> Entries() = 0;

    // The value under `name`, or the empty text when there is none.
    std::string GetText(std::string_view name) { return Find(name).value_or(std::string()); }
};

}  // namespace ts
