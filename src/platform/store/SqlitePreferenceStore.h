#pragma once
// The lasting preference store: one SQLite database file with a single table of text names and text
// values, in write-ahead-log mode with synchronous=NORMAL. Every write is its own transaction, so a write
// that has returned survives the process being killed; Save() also makes it survive a power loss.
//
// Main thread only: the connection is opened without SQLite's own locking.
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/store/PreferenceStore.h"
#include "platform/store/SqliteHandle.h"

namespace ts {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // The store's file name inside the data folder.
    static constexpr const char* kFileName = "prefs.db";

    // Opens the store in `file`, creating it (and its folder) when missing. An existing file that is not
    // a readable store (not a database, truncated, corrupt) is never deleted: it is renamed, together
    // with its "-wal" and "-shm" companions, to "<file>.corrupt-<UTC time as YYYYMMDDTHHMMSSZ>" and a
    // fresh store takes its place. Empty when no store can be used there (folder not writable, file held
    // locked by another program for longer than `busyWait`); the file is left as it is then.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file,
                                                       std::chrono::milliseconds busyWait = kBusyWait);

    // How long a call waits for another program (the prefs tool, say) that holds the file locked.
    static constexpr std::chrono::milliseconds kBusyWait{2000};

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    void SetText(std::string_view name, std::string_view value) override;
    std::optional<std::string> Find(std::string_view name) override;
    bool Has(std::string_view name) override;
    void Delete(std::string_view name) override;
    void DeleteAll() override;
    void Save() override;
    std::vector<PreferenceEntry> Entries() override;

    const std::filesystem::path& File() const { return file; }
    // Where Open moved an unreadable earlier file; empty when it found none.
    const std::filesystem::path& MovedAside() const { return movedAside; }

private:
    SqlitePreferenceStore() = default;

    std::filesystem::path file;
    std::filesystem::path movedAside;
    SqliteDb db;  // before the statements, so that they are finalized first
    SqliteStatement findStatement;
    SqliteStatement hasStatement;
    SqliteStatement setStatement;
    SqliteStatement deleteStatement;
    SqliteStatement deleteAllStatement;
    SqliteStatement entriesStatement;
};

}  // namespace ts
