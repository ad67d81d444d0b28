/*
 * Keeps the preferences in an ordered map, so Entries comes out sorted by name without further
 * work. Single operations act on the map at once, and WriteTogether undoes them by restoring a
 * copy.
 */
#include "platform/store/MemoryPreferenceStore.h"

namespace ts {

bool MemoryPreferenceStore::SetText(std::string_view name, std::string_view value) {
    // The map's transparent comparison lets a string_view be looked up without building a string;
    // one is made only for a new name.
    auto found = entries.find(name);
    if (found != entries.end()) {
        found->second.assign(value);
    } else {
        entries.emplace(std::string(name), std::string(value));
    }
    return true;
}

std::optional<std::string> MemoryPreferenceStore::Find(std::string_view name) {
    auto found = entries.find(name);
    if (found == entries.end()) return std::nullopt;
    return found->second;
}

bool MemoryPreferenceStore::Has(std::string_view name) {
    return entries.find(name) != entries.end();
}

bool MemoryPreferenceStore::Delete(std::string_view name) {
    auto found = entries.find(name);
    if (found != entries.end()) entries.erase(found);
    // Deleting a name that is not there also counts as success.
    return true;
}

bool MemoryPreferenceStore::DeleteAll() {
    entries.clear();
    return true;
}

std::vector<PreferenceEntry> MemoryPreferenceStore::Entries() {
    std::vector<PreferenceEntry> list;
    list.reserve(entries.size());
    for (const auto& [name, value] : entries) list.push_back({name, value});
    return list;
}

bool MemoryPreferenceStore::WriteTogether(const std::function<bool()>& writes) {
    auto before = entries;
    const std::size_t failuresBefore = FailureCount();
    // Success needs both a true result and no failure noted meanwhile. If a was 1, and writes sets
    // it to 2 and returns false, a is 1 again afterwards.
    if (writes() && FailureCount() == failuresBefore) return true;
    entries = std::move(before);
    return false;
}

}  // namespace ts
