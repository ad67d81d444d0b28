#pragma once
// The lasting preference store: one SQLite database file with a single table of text names and text
// values, in write-ahead-log mode with synchronous=NORMAL. Every write is its own transaction, so a write
// that has returned survives the process being killed; Save() also makes it survive a power loss.
//
// Main thread only: the connection is opened without SQLite's own locking.
#include <chrono>
#include <filesystem>
#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "platform/backend/desktop/store/SqliteHandle.h"

namespace ts {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // The store's file name inside the data folder.
    static constexpr const char* kFileName = "prefs.db";

    // Opens the store in `file`, creating it when missing: its folders readable by this user only
    // (0700), the file itself and its journal files too (0600). A hot rollback journal left by a run
    // that was killed mid-write is rolled back first. An existing file that is not a readable store of
    // ours (not a database, truncated, corrupt, a journal that cannot be rolled back, another program's
    // database) is never deleted or changed: it is renamed, together with its "-wal", "-shm" and
    // "-journal" companions, to "<file>.corrupt-<UTC time as YYYYMMDDTHHMMSSZ>" and a fresh store takes
    // its place. A store of ours that can be read but not written opens for reading (ReadOnly). Empty
    // when no store can be used there (folder not writable, file held locked by another program for
    // longer than `busyWait`); the file is left as it is then.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file,
                                                       std::chrono::milliseconds busyWait = kBusyWait);

    // The longest value Find gives: a longer one, put there by another program, reads as missing (it
    // stays, and Entries lists it), so that reading it does not copy megabytes every time.
    static constexpr std::size_t kMaxFoundValueBytes = std::size_t{64} << 10;

    // How long a call waits for another program (the prefs tool, say) that holds the file locked.
    static constexpr std::chrono::milliseconds kBusyWait{2000};

    void SetBusyWait(std::chrono::milliseconds wait) override;

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    // Each one is checked: a failure (locked beyond the busy wait, disk full, file-size limit) gives
    // false or empty and is noted (FirstFailure).
    bool SetText(std::string_view name, std::string_view value) override;
    std::optional<std::string> Find(std::string_view name) override;
    bool Has(std::string_view name) override;
    bool Delete(std::string_view name) override;
    bool DeleteAll() override;
    bool Save() override;
    std::vector<PreferenceEntry> Entries() override;
    // BEGIN IMMEDIATE (so that another program's write lock is met at once, not half-way), the writes,
    // COMMIT; ROLLBACK when anything on the way failed.
    bool WriteTogether(const std::function<bool()>& writes) override;

    const std::filesystem::path& File() const { return file; }
    // Opened for reading only: the file is a store of ours that cannot be written (read-only, or the
    // disk or the file-size limit full as it opened). Every write fails, noted.
    bool ReadOnly() const { return readOnly; }
    // Where Open moved an unreadable earlier file; empty when it found none.
    const std::filesystem::path& MovedAside() const { return movedAside; }
    // How often the file was found replaced or removed under the store, and reopened (see Reopen).
    int Reopened() const { return reopened; }

private:
    SqlitePreferenceStore() = default;
    // Steps a kept write statement to its end; false (noted) when it does not get there.
    bool StepWrite(sqlite3_stmt* statement);
    void NoteSqliteFailure(bool write, int code);
    // Runs one statement of transaction control; false (noted) when it fails.
    bool Execute(const char* sql);
    // The file's identity on disk (device and inode) as the store last knew it.
    void NoteIdentity();
    // Before a write: when the file under the store's name is no longer the one it opened (a backup
    // moved into its place, or the file removed), the store lets go of it without folding its log into
    // anything, and opens what is there now (a fresh store when nothing is), into which it writes the
    // values this run changed, and nothing else: the newcomer's other entries stay as they are. False
    // (noted) when it cannot be opened.
    bool FollowReplacement();
    bool WriteKept(std::string_view name, std::string_view value);

    // This run's changes, by name: the latest value, or none for a deletion.
    using Changes = std::map<std::string, std::optional<std::string>, std::less<>>;

    std::filesystem::path file;
    std::filesystem::path movedAside;
    bool readOnly = false;
    bool identityKnown = false;
    dev_t device = 0;
    ino_t inode = 0;
    ino_t logInode = 0;  // of the "-wal" beside it once this store has written
    bool inTransaction = false;
    Changes changes;
    bool deletedAll = false;  // DeleteAll this run, before the changes
    int reopened = 0;
    std::chrono::milliseconds busyWait{kBusyWait};
    // Names whose values are over kMaxFoundValueBytes: found once at opening, kept by SetText.
    std::set<std::string, std::less<>> oversized;
    SqliteDb db;  // before the statements, so that they are finalized first
    SqliteStatement findStatement;
    SqliteStatement hasStatement;
    SqliteStatement setStatement;
    SqliteStatement deleteStatement;
    SqliteStatement deleteAllStatement;
    SqliteStatement entriesStatement;
};

}  // namespace ts
