/*
 * Keeps preferences in window.localStorage through small JavaScript functions built in with EM_JS.
 * PageStorage wraps these for whole keys and turns their 0 or null answers into false or an empty
 * optional. The store above it puts kPrefix before each name, so it lists and clears only keys
 * under that prefix. A refused write or removal goes to NoteFailure and, while WriteTogether runs,
 * also sets togetherFailed_, which makes that call put the earlier entries back.
 */
#include "platform/backend/web/store/WebPreferenceStore.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>

// clang-format off
// Texts cross into the page as UTF-8 with their lengths; what comes back is malloc'd by the page and
// freed here. Every call catches what the browser throws (storage off, quota reached) and answers
// with a failure instead.
EM_JS(int, ts_storage_available, (), {
    try {
        // Storage can be present and still refuse writes, so the test is a real write followed by
        // its removal.
        const key = "turnshard.probe";
        window.localStorage.setItem(key, "1");
        window.localStorage.removeItem(key);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(char*, ts_storage_get, (const char* key, int keyLength), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key, keyLength));
        // Only a missing key gives null here. An empty value still returns an allocated,
        // terminated text, so callers can tell it from no entry.
        if (value === null) return 0;
        // lengthBytesUTF8 leaves out the terminator, hence the extra byte: "é" is two bytes and
        // needs a size of 3.
        const size = lengthBytesUTF8(value) + 1;
        const text = _malloc(size);
        if (!text) return 0;
        stringToUTF8(value, text, size);
        return text;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, ts_storage_set, (const char* key, int keyLength, const char* value, int valueLength), {
    try {
        window.localStorage.setItem(UTF8ToString(key, keyLength), UTF8ToString(value, valueLength));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, ts_storage_remove, (const char* key, int keyLength), {
    try {
        window.localStorage.removeItem(UTF8ToString(key, keyLength));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
// The keys under a prefix, each written as its byte length, a colon and the key.
EM_JS(char*, ts_storage_keys, (const char* prefix, int prefixLength), {
    try {
        const start = UTF8ToString(prefix, prefixLength);
        let joined = "";
        for (let i = 0; i < window.localStorage.length; ++i) {
            const key = window.localStorage.key(i);
            // The length is counted in UTF-8 bytes, not JavaScript characters, because the C++
            // side cuts the text by bytes. With it in front, a key may itself contain colons or
            // digits.
            if (key !== null && key.startsWith(start)) joined += lengthBytesUTF8(key) + ":" + key;
        }
        const size = lengthBytesUTF8(joined) + 1;
        const text = _malloc(size);
        if (!text) return 0;
        stringToUTF8(joined, text, size);
        return text;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace ts {
namespace {

int Length(std::string_view text) {
    // The page functions take int lengths; without the clamp a larger size could turn negative in
    // the cast.
    return static_cast<int>(std::min<std::size_t>(text.size(), 0x7fffffff));
}

// Takes ownership of a text the page allocated: it is copied, then freed, so the pointer must not
// be used afterwards. Null becomes an empty optional, whether the key was missing, the allocation
// failed or the browser threw.
std::optional<std::string> Taken(char* text) {
    if (!text) return std::nullopt;
    std::string value(text);
    std::free(text);
    return value;
}

std::string Key(std::string_view name) {
    return std::string(WebPreferenceStore::kPrefix).append(name);
}

}  // namespace

namespace PageStorage {

bool Available() {
    return ts_storage_available() != 0;
}

std::optional<std::string> Get(std::string_view key) {
    return Taken(ts_storage_get(key.data(), Length(key)));
}

bool Set(std::string_view key, std::string_view value) {
    return ts_storage_set(key.data(), Length(key), value.data(), Length(value)) != 0;
}

bool Remove(std::string_view key) {
    return ts_storage_remove(key.data(), Length(key)) != 0;
}

// Unpacks the length-prefixed list. For "3:a:b1:c" the first colon is at 1 and the length is 3,
// giving "a:b"; five characters are dropped and "1:c" then gives "c".
std::vector<std::string> Keys(std::string_view prefix) {
    std::vector<std::string> keys;
    const auto joined = Taken(ts_storage_keys(prefix.data(), Length(prefix)));
    if (!joined) return keys;
    std::string_view rest = *joined;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        // Ten digits hold any length an int can express. A malformed piece ends the walk, and the
        // keys read so far are still returned.
        if (colon == std::string_view::npos || colon == 0 || colon > 10) break;
        const std::size_t length = std::strtoul(std::string(rest.substr(0, colon)).c_str(), nullptr, 10);
        if (length > rest.size() - colon - 1) break;
        keys.emplace_back(rest.substr(colon + 1, length));
        rest.remove_prefix(colon + 1 + length);
    }
    return keys;
}

}  // namespace PageStorage

std::unique_ptr<WebPreferenceStore> WebPreferenceStore::Open() {
    if (!PageStorage::Available()) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<WebPreferenceStore>(new WebPreferenceStore());
}

bool WebPreferenceStore::SetText(std::string_view name, std::string_view value) {
    if (PageStorage::Set(Key(name), value)) return true;
    NoteFailure(true, "the browser's storage refused the write (full or switched off)");
    // Once set, the flag stays set for the rest of the group, even if later writes succeed.
    // Outside a group inTogether_ is false and the flag keeps its value.
    togetherFailed_ = togetherFailed_ || inTogether_;
    return false;
}

std::optional<std::string> WebPreferenceStore::Find(std::string_view name) {
    return PageStorage::Get(Key(name));
}

bool WebPreferenceStore::Has(std::string_view name) {
    return Find(name).has_value();
}

bool WebPreferenceStore::Delete(std::string_view name) {
    if (PageStorage::Remove(Key(name))) return true;
    NoteFailure(true, "the browser's storage refused the removal");
    togetherFailed_ = togetherFailed_ || inTogether_;
    return false;
}

bool WebPreferenceStore::DeleteAll() {
    bool all = true;
    // Remove stands before "&& all" so that the remaining keys are still tried after one fails.
    // Keys returns a finished list, so removals cannot shift the indexes it was gathered by.
    for (const std::string& key : PageStorage::Keys(kPrefix)) all = PageStorage::Remove(key) && all;
    if (!all) {
        NoteFailure(true, "the browser's storage refused a removal");
        togetherFailed_ = togetherFailed_ || inTogether_;
    }
    return all;
}

std::vector<PreferenceEntry> WebPreferenceStore::Entries() {
    std::vector<PreferenceEntry> entries;
    const std::string_view prefix = kPrefix;
    for (const std::string& key : PageStorage::Keys(prefix)) {
        // An entry whose value cannot be read is left out rather than listed as empty.
        if (auto value = PageStorage::Get(key))
            entries.push_back({key.substr(prefix.size()), std::move(*value)});
    }
    // The browser promises no useful key order, so sorting by name makes the result repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const PreferenceEntry& a, const PreferenceEntry& b) { return a.name < b.name; });
    return entries;
}

bool WebPreferenceStore::WriteTogether(const std::function<bool()>& writes) {
    const std::vector<PreferenceEntry> before = Entries();
    inTogether_ = true;
    togetherFailed_ = false;
    const bool wrote = writes();
    inTogether_ = false;
    // Both conditions count: a callback may return true although it ignored a false from SetText
    // or Delete, and togetherFailed_ catches that.
    if (wrote && !togetherFailed_) return true;
    // Put back what was there: the entries it had, none that it did not.
    for (const std::string& key : PageStorage::Keys(kPrefix)) PageStorage::Remove(key);
    // The old values go in only after the prefix has been cleared, so the room taken by the new
    // ones is free again.
    for (const PreferenceEntry& entry : before) PageStorage::Set(Key(entry.name), entry.value);
    return false;
}

}  // namespace ts
