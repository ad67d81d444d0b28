#pragma once
// The platform's persistent preference store: a flat set of text values under text names that outlives
// the run. The game never uses it directly; SPlayerPrefs wraps it with opaque names and enciphered values.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

struct PreferenceEntry {
    std::string name;
    std::string value;
};

// A read or write the store could not carry out.
struct StoreFailure {
    bool write = false;  // false: a read
    std::string reason;  // the store's own words: "database is locked", "database or disk is full"
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // Stores `value` under `name`, replacing any earlier value. False when it could not be stored.
    virtual bool SetText(std::string_view name, std::string_view value) = 0;
    // The value under `name`; empty when there is none, and when the store cannot be read (a failure).
    virtual std::optional<std::string> Find(std::string_view name) = 0;
    // False also when the store cannot be read (a failure).
    virtual bool Has(std::string_view name) = 0;
    virtual bool Delete(std::string_view name) = 0;
    // Removes every entry, whoever wrote it.
    virtual bool DeleteAll() = 0;
    // Writes everything to lasting storage now. Entries set earlier already survive the process ending;
    // this also makes them survive a power loss where the store distinguishes the two.
    virtual bool Save() = 0;
    // Every entry, ordered by name; for tools and tests. Those read before a failure, if one happens.
    virtual std::vector<PreferenceEntry> Entries() = 0;
    // Runs `writes` (which reaches this store, directly or through SPlayerPrefs) as one transaction:
    // every write it made lasts, or none does. Nothing lasts when `writes` gives false, when one of its
    // reads or writes fails, or when the transaction cannot begin or commit (each noted, FirstFailure).
    // True when everything lasted. Not nested.
    virtual bool WriteTogether(const std::function<bool()>& writes) = 0;

    // How long each later call waits for another program that holds the store locked; a store that
    // nobody else can lock ignores it.
    virtual void SetBusyWait(std::chrono::milliseconds) {}
    // The game's wait while it plays: under a frame, so that a lock held elsewhere costs a frame at
    // most (the save it stops fails, is said once, and the next save writes everything again).
    static constexpr std::chrono::milliseconds kPlayBusyWait{10};
    // The wait of the first frame, which counts the run: long enough for many runs started at once
    // to take their turns (a turn is a millisecond or two), short against the opening's.
    static constexpr std::chrono::milliseconds kStartBusyWait{250};

    // The value under `name`, or the empty text when there is none.
    std::string GetText(std::string_view name) { return Find(name).value_or(std::string()); }

    // The first read or write of this store that failed; empty while every one has worked.
    const std::optional<StoreFailure>& FirstFailure() const { return firstFailure; }
    // Called once, at the first failure (at once if one has happened already): a player is told once,
    // however many writes fail after it. Replaces an earlier notice; null removes it.
    void OnFirstFailure(std::function<void(const StoreFailure&)> notice);

protected:
    // Stores call this for every failed read or write.
    void NoteFailure(bool write, std::string reason);
    // How many reads and writes have failed so far, the first included.
    std::size_t FailureCount() const { return failureCount; }

private:
    std::optional<StoreFailure> firstFailure;
    std::size_t failureCount = 0;
    std::function<void(const StoreFailure&)> firstFailureNotice;
    bool noticeGiven = false;
};

}  // namespace ts
