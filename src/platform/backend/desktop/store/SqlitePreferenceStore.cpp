#include "platform/backend/desktop/store/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/backend/desktop/store/DataFolder.h"

namespace ts {

void SqliteCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqliteFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

namespace {

// Why a store file could not be used: Unreadable files are moved aside and replaced; for Unavailable
// ones (locked, read-only, no room) the file stays and the caller runs without a lasting store.
enum class OpenOutcome { Ready, Unreadable, Unavailable };

OpenOutcome Classify(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenOutcome::Unreadable
                                                                 : OpenOutcome::Unavailable;
}

// Resets a kept statement when the call that used it ends, so the next call starts from a clean state
// and no read transaction stays open between calls.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement(statement) {}
    ~ResetOnExit() { sqlite3_reset(statement); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC: the text outlives the step, and the statement is reset before the caller returns.
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// Runs one statement and gives the text of its first row's first column ("" when it has no row);
// `code` receives SQLite's result code.
std::string QueryText(sqlite3* db, const char* sql, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    SqliteStatement statement(raw);
    if (code != SQLITE_OK) return {};
    code = sqlite3_step(raw);
    if (code == SQLITE_ROW) {
        code = SQLITE_OK;
        return ColumnText(raw, 0);
    }
    if (code == SQLITE_DONE) code = SQLITE_OK;
    return {};
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.string() + suffix);
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found &&
           !error;
}

// The files SQLite keeps beside a database: the write-ahead log and its index, and the rollback journal.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool AnyExists(const std::filesystem::path& target) {
    if (Exists(target)) return true;
    for (const char* companion : kCompanions)
        if (Exists(WithSuffix(target, companion))) return true;
    return false;
}

// Renames an unreadable store and its companions out of the way; empty when the main file could not be
// moved. The logs go first: left beside a fresh database, SQLite would replay them into that one.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    for (int n = 1; AnyExists(target); ++n) target = base + "-" + std::to_string(n);
    std::error_code error;
    for (const char* companion : kCompanions) {
        const auto from = WithSuffix(file, companion);
        if (!Exists(from)) continue;
        std::filesystem::rename(from, WithSuffix(target, companion), error);
        if (error) return std::nullopt;
    }
    std::filesystem::rename(file, target, error);
    if (error) return std::nullopt;
    return target;
}

using KeptStatements = std::array<SqliteStatement*, 6>;

constexpr char kMagic[] = "SQLite format 3";  // the first 16 bytes of every database, the NUL included

// How an existing file starts. An empty file is a new database to SQLite; one whose first page is
// still zeros is a new database whose creation was cut short before its first page was written,
// which a rollback journal beside it can undo.
enum class Header { Database, Empty, Zeros, Other };

Header ReadHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Header::Database;  // not there, or not ours to judge: let SQLite tell
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return Header::Empty;
    if (in.gcount() != static_cast<std::streamsize>(sizeof header)) return Header::Other;
    if (std::memcmp(header, kMagic, sizeof kMagic) == 0) return Header::Database;
    const char zeros[sizeof kMagic] = {};
    return std::memcmp(header, zeros, sizeof zeros) == 0 ? Header::Zeros : Header::Other;
}

bool HasJournal(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(WithSuffix(file, "-journal"), error);
    return !error && size > 0;
}

// Whether the schema is ours: nothing at all (a store whose creation was cut short), or only the
// table of names and values, as Connect makes it. Anything else is another program's database.
OpenOutcome CheckSchema(sqlite3* db) {
    int code = SQLITE_OK;
    const std::string others = QueryText(
        db, "SELECT count(*) FROM sqlite_schema WHERE NOT (type = 'table' AND name = 'prefs')", code);
    if (code != SQLITE_OK) return Classify(code);
    if (others != "0") return OpenOutcome::Unreadable;
    const std::string columns = QueryText(
        db, "SELECT group_concat(name || ':' || type || ':' || pk, ',') FROM pragma_table_info('prefs')",
        code);
    if (code != SQLITE_OK) return Classify(code);
    if (columns.empty()) return OpenOutcome::Ready;
    if (columns != "name:TEXT:1,value:TEXT:0") return OpenOutcome::Unreadable;
    const std::string withoutRowid =
        QueryText(db, "SELECT count(*) FROM pragma_index_list('prefs') WHERE origin = 'pk'", code);
    if (code != SQLITE_OK) return Classify(code);
    return withoutRowid == "1" ? OpenOutcome::Ready : OpenOutcome::Unreadable;
}

// Looks at an existing file through a read-only connection, which neither writes the file nor folds in
// or removes its log, so that an unreadable file is moved aside exactly as it was found. Gives `code`
// SQLite's extended result when the look itself failed.
OpenOutcome InspectReadOnly(const std::filesystem::path& file, std::chrono::milliseconds busyWait,
                            int& code) {
    sqlite3* raw = nullptr;
    code = sqlite3_open_v2(file.c_str(), &raw,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    SqliteDb db(raw);
    if (code != SQLITE_OK) return Classify(code);
    sqlite3_busy_timeout(raw, static_cast<int>(busyWait.count()));
    // A truncated or damaged file can still have a sound header; look at every page once.
    const std::string check = QueryText(raw, "PRAGMA quick_check", code);
    if (code != SQLITE_OK) return Classify(code);
    if (check != "ok") return OpenOutcome::Unreadable;
    // A database of another shape under our name is not ours to read or to change.
    return CheckSchema(raw);
}

// A read-only connection cannot finish what a killed run left half done: roll back a hot journal, or
// rebuild the index of a log. A read-write connection does so on its first read.
OpenOutcome Recover(const std::filesystem::path& file, std::chrono::milliseconds busyWait) {
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    SqliteDb db(raw);
    if (code != SQLITE_OK) return Classify(code);
    sqlite3_busy_timeout(raw, static_cast<int>(busyWait.count()));
    QueryText(raw, "SELECT count(*) FROM sqlite_schema", code);
    if (code == SQLITE_OK) return OpenOutcome::Ready;
    const int primary = code & 0xff;
    // Held by another program, or no room to write: not the file's fault.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL ||
        primary == SQLITE_CANTOPEN)
        return OpenOutcome::Unavailable;
    return OpenOutcome::Unreadable;
}

OpenOutcome Inspect(const std::filesystem::path& file, std::chrono::milliseconds busyWait) {
    const Header header = ReadHeader(file);
    if (header == Header::Other || (header == Header::Zeros && !HasJournal(file)))
        return OpenOutcome::Unreadable;
    int code = SQLITE_OK;
    const OpenOutcome outcome = InspectReadOnly(file, busyWait, code);
    if ((code & 0xff) != SQLITE_READONLY) return outcome;
    // SQLITE_READONLY_ROLLBACK or _RECOVERY: a hot journal or a log to recover. Rolled back, the file is
    // looked at again as it now is; a journal that cannot be rolled back makes the file unreadable.
    const OpenOutcome recovered = Recover(file, busyWait);
    if (recovered != OpenOutcome::Ready) return recovered;
    const OpenOutcome again = InspectReadOnly(file, busyWait, code);
    return (code & 0xff) == SQLITE_READONLY ? OpenOutcome::Unreadable : again;
}

// Makes a missing store file readable by this user only; SQLite gives its journal files the mode of
// the database. An existing file of ours is narrowed to the same, as earlier runs made them 0644.
bool MakePrivateFile(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat info {};
    const bool ours = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ours && (info.st_mode & 0077) != 0) fchmod(fd, info.st_mode & 0700);
    close(fd);
    if (!ours) return false;
    for (const char* companion : kCompanions) {
        const auto path = WithSuffix(file, companion);
        struct stat companionInfo {};
        if (lstat(path.c_str(), &companionInfo) == 0 && S_ISREG(companionInfo.st_mode) &&
            (companionInfo.st_mode & 0077) != 0)
            chmod(path.c_str(), companionInfo.st_mode & 0700);
    }
    return true;
}

// The kept statements, in the order of KeptStatements: read, has, write, delete, delete all, entries.
constexpr const char* kSql[6] = {
    "SELECT value FROM prefs WHERE name = ?1",
    "SELECT 1 FROM prefs WHERE name = ?1",
    "INSERT INTO prefs (name, value) VALUES (?1, ?2) ON CONFLICT (name) DO UPDATE SET value = "
    "excluded.value",
    "DELETE FROM prefs WHERE name = ?1",
    "DELETE FROM prefs",
    "SELECT name, value FROM prefs ORDER BY name",
};

// Opens the connection the store keeps, sets the journal and prepares the kept statements.
OpenOutcome Connect(const std::filesystem::path& file, std::chrono::milliseconds busyWait, SqliteDb& db,
                    const KeptStatements& statements) {
    sqlite3* raw = nullptr;
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int code = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    db.reset(raw);
    if (code != SQLITE_OK) return Classify(code);
    sqlite3_busy_timeout(raw, static_cast<int>(busyWait.count()));

    // The switch to the log takes the file's exclusive lock without SQLite's busy handler: several
    // programs opening a fresh store at once meet each other here, and wait their turn by hand.
    const auto giveUp = std::chrono::steady_clock::now() + busyWait;
    std::string mode = QueryText(raw, "PRAGMA journal_mode=WAL", code);
    while ((code & 0xff) == SQLITE_BUSY && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        mode = QueryText(raw, "PRAGMA journal_mode=WAL", code);
    }
    if (code != SQLITE_OK) return Classify(code);
    if (mode != "wal") return OpenOutcome::Unavailable;
    QueryText(raw, "PRAGMA synchronous=NORMAL", code);
    if (code != SQLITE_OK) return Classify(code);
    QueryText(raw,
              "CREATE TABLE IF NOT EXISTS prefs (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
              "WITHOUT ROWID",
              code);
    if (code != SQLITE_OK) return Classify(code);

    for (int i = 0; i < 6; ++i) {
        sqlite3_stmt* statement = nullptr;
        code = sqlite3_prepare_v3(raw, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        statements[i]->reset(statement);
        if (code != SQLITE_OK) return Classify(code);
    }
    return OpenOutcome::Ready;
}

// A store that can be read and not written (its file read-only, the disk or the file-size limit full
// at start): a read-only connection, plain, else one that takes the file as unchanging (no lock, no
// log index to make, which is where a full disk stops the plain one). Reads show the progress; every
// write fails, and is noted.
OpenOutcome ConnectReadOnly(const std::filesystem::path& file, std::chrono::milliseconds busyWait,
                            SqliteDb& db, const KeptStatements& statements) {
    int code = SQLITE_OK;
    for (const bool immutable : {false, true}) {
        sqlite3* raw = nullptr;
        const std::string name = immutable ? "file:" + file.string() + "?immutable=1" : file.string();
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE |
                          (immutable ? SQLITE_OPEN_URI : 0);
        code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
        db.reset(raw);
        if (code != SQLITE_OK) continue;
        sqlite3_busy_timeout(raw, static_cast<int>(busyWait.count()));
        // The first read: the schema, and the progress as the file has it.
        QueryText(raw, "SELECT count(*) FROM prefs", code);
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) break;
        if (code != SQLITE_OK) continue;
        for (int i = 0; i < 6 && code == SQLITE_OK; ++i) {
            sqlite3_stmt* statement = nullptr;
            code = sqlite3_prepare_v3(raw, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
            statements[i]->reset(statement);
        }
        if (code == SQLITE_OK) return OpenOutcome::Ready;
        // Held by another program, maybe mid-write: never read as if it were not changing.
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) break;
    }
    for (SqliteStatement* statement : statements) statement->reset();
    db.reset();
    return Classify(code);
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file,
                                                                   std::chrono::milliseconds busyWait) {
    if (file.has_parent_path() && !CreatePrivateFolder(file.parent_path())) return nullptr;

    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore());
    store->file = file;
    const KeptStatements statements = {&store->findStatement,      &store->hasStatement,
                                       &store->setStatement,       &store->deleteStatement,
                                       &store->deleteAllStatement, &store->entriesStatement};

    // Something other than a file under our name (a folder, a pipe that would block every read) is not
    // ours to move or to read.
    // Whether it exists is asked first: another program may make it meanwhile, and a file made
    // between the two looks must not seem to be something other than a file.
    std::error_code error;
    const bool existed = Exists(file);
    const auto type = std::filesystem::status(file, error).type();
    if (existed && type != std::filesystem::file_type::regular) return nullptr;
    OpenOutcome outcome = existed ? Inspect(file, busyWait) : OpenOutcome::Ready;
    if (outcome == OpenOutcome::Unreadable) {
        const auto aside = MoveAside(file);
        if (!aside) return nullptr;
        store->movedAside = *aside;
        outcome = OpenOutcome::Ready;
    }
    if (outcome == OpenOutcome::Ready && !MakePrivateFile(file)) outcome = OpenOutcome::Unavailable;
    if (outcome == OpenOutcome::Ready) outcome = Connect(file, busyWait, store->db, statements);
    // A store of ours that cannot be written is still read: the progress shows.
    if (outcome == OpenOutcome::Unavailable && existed && store->movedAside.empty()) {
        for (SqliteStatement* statement : statements) statement->reset();
        store->db.reset();
        outcome = ConnectReadOnly(file, busyWait, store->db, statements);
        store->readOnly = outcome == OpenOutcome::Ready;
    }
    if (outcome != OpenOutcome::Ready) return nullptr;
    // One look at every value's length, now, instead of copying an over-long one at every read.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(store->db.get(), "SELECT name FROM prefs WHERE length(CAST(value AS BLOB)) > ?1", -1,
                           &raw, nullptr) == SQLITE_OK) {
        SqliteStatement longValues(raw);
        sqlite3_bind_int64(raw, 1, static_cast<sqlite3_int64>(kMaxFoundValueBytes));
        while (sqlite3_step(raw) == SQLITE_ROW) store->oversized.insert(ColumnText(raw, 0));
    }
    store->NoteIdentity();
    return store;
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

void SqlitePreferenceStore::SetBusyWait(std::chrono::milliseconds wait) {
    busyWait = wait;
    sqlite3_busy_timeout(db.get(), static_cast<int>(wait.count()));
}

void SqlitePreferenceStore::NoteIdentity() {
    struct stat info {};
    identityKnown = ::stat(file.c_str(), &info) == 0;
    device = info.st_dev;
    inode = info.st_ino;
    struct stat log {};
    if (::stat(WithSuffix(file, "-wal").c_str(), &log) == 0) logInode = log.st_ino;
}

bool SqlitePreferenceStore::FollowReplacement() {
    if (inTransaction || !identityKnown) return true;
    struct stat info {};
    const bool there = ::stat(file.c_str(), &info) == 0;
    if (there && info.st_dev == device && info.st_ino == inode) return true;

    // Let go of the file that went, without a checkpoint: its log would be folded into the newcomer.
    // The log and its index under the name are this store's (the newcomer came alone): removed, so
    // that SQLite does not replay them onto the newcomer either.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (SqliteStatement* statement : {&findStatement, &hasStatement, &setStatement, &deleteStatement,
                                       &deleteAllStatement, &entriesStatement})
        statement->reset();
    db.reset();
    struct stat log {};
    if (::stat(WithSuffix(file, "-wal").c_str(), &log) == 0 && log.st_ino == logInode) {
        ::unlink(WithSuffix(file, "-wal").c_str());
        ::unlink(WithSuffix(file, "-shm").c_str());
    }
    ++reopened;
    auto fresh = Open(file, busyWait);
    if (!fresh) {
        identityKnown = false;
        NoteFailure(true, "the saved game was replaced and its replacement cannot be opened");
        return false;
    }
    db = std::move(fresh->db);
    findStatement = std::move(fresh->findStatement);
    hasStatement = std::move(fresh->hasStatement);
    setStatement = std::move(fresh->setStatement);
    deleteStatement = std::move(fresh->deleteStatement);
    deleteAllStatement = std::move(fresh->deleteAllStatement);
    entriesStatement = std::move(fresh->entriesStatement);
    oversized = std::move(fresh->oversized);
    readOnly = fresh->readOnly;
    sqlite3_busy_timeout(db.get(), static_cast<int>(busyWait.count()));
    bool written = true;
    if (deletedAll) {
        ResetOnExit reset(deleteAllStatement.get());
        written = StepWrite(deleteAllStatement.get());
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            written = WriteKept(name, *value) && written;
        } else {
            ResetOnExit reset(deleteStatement.get());
            BindText(deleteStatement.get(), 1, name);
            written = StepWrite(deleteStatement.get()) && written;
        }
    }
    NoteIdentity();
    return written;
}

void SqlitePreferenceStore::NoteSqliteFailure(bool write, int code) {
    const char* message = db ? sqlite3_errmsg(db.get()) : nullptr;
    NoteFailure(write, message && *message ? message : sqlite3_errstr(code));
}

bool SqlitePreferenceStore::StepWrite(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) return true;
    NoteSqliteFailure(true, code);
    return false;
}

bool SqlitePreferenceStore::SetText(std::string_view name, std::string_view value) {
    if (!FollowReplacement()) return false;
    if (!WriteKept(name, value)) return false;
    changes.insert_or_assign(std::string(name), std::string(value));
    NoteIdentity();
    return true;
}

bool SqlitePreferenceStore::WriteKept(std::string_view name, std::string_view value) {
    sqlite3_stmt* statement = setStatement.get();
    ResetOnExit reset(statement);
    BindText(statement, 1, name);
    BindText(statement, 2, value);
    if (!StepWrite(statement)) return false;
    if (value.size() > kMaxFoundValueBytes) {
        oversized.emplace(name);
    } else if (const auto found = oversized.find(name); found != oversized.end()) {
        oversized.erase(found);
    }
    return true;
}

std::optional<std::string> SqlitePreferenceStore::Find(std::string_view name) {
    if (oversized.contains(name)) return std::nullopt;
    sqlite3_stmt* statement = findStatement.get();
    ResetOnExit reset(statement);
    BindText(statement, 1, name);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return ColumnText(statement, 0);
    if (code != SQLITE_DONE) NoteSqliteFailure(false, code);
    return std::nullopt;
}

bool SqlitePreferenceStore::Has(std::string_view name) {
    sqlite3_stmt* statement = hasStatement.get();
    ResetOnExit reset(statement);
    BindText(statement, 1, name);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) NoteSqliteFailure(false, code);
    return false;
}

bool SqlitePreferenceStore::Delete(std::string_view name) {
    if (!FollowReplacement()) return false;
    sqlite3_stmt* statement = deleteStatement.get();
    ResetOnExit reset(statement);
    BindText(statement, 1, name);
    if (!StepWrite(statement)) return false;
    if (const auto found = oversized.find(name); found != oversized.end()) oversized.erase(found);
    changes.insert_or_assign(std::string(name), std::nullopt);
    NoteIdentity();
    return true;
}

bool SqlitePreferenceStore::DeleteAll() {
    if (!FollowReplacement()) return false;
    sqlite3_stmt* statement = deleteAllStatement.get();
    ResetOnExit reset(statement);
    if (!StepWrite(statement)) return false;
    oversized.clear();
    changes.clear();
    deletedAll = true;
    NoteIdentity();
    return true;
}

bool SqlitePreferenceStore::Save() {
    if (!FollowReplacement()) return false;
    // With synchronous=NORMAL a checkpoint syncs the log before copying it and the database after.
    const int code = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (code == SQLITE_OK) return true;
    NoteSqliteFailure(true, code);
    return false;
}

bool SqlitePreferenceStore::Execute(const char* sql) {
    const int code = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return true;
    NoteSqliteFailure(true, code);
    return false;
}

bool SqlitePreferenceStore::WriteTogether(const std::function<bool()>& writes) {
    if (!FollowReplacement()) return false;
    if (!Execute("BEGIN IMMEDIATE")) return false;
    const Changes changesBefore = changes;
    const bool deletedAllBefore = deletedAll;
    const std::size_t failuresBefore = FailureCount();
    inTransaction = true;
    const bool wrote = writes();
    inTransaction = false;
    if (wrote && FailureCount() == failuresBefore && Execute("COMMIT")) {
        NoteIdentity();
        return true;
    }
    // A failed COMMIT may have ended the transaction itself (SQLite rolls back on some errors).
    if (!sqlite3_get_autocommit(db.get())) Execute("ROLLBACK");
    changes = changesBefore;
    deletedAll = deletedAllBefore;
    return false;
}

std::vector<PreferenceEntry> SqlitePreferenceStore::Entries() {
    std::vector<PreferenceEntry> list;
    sqlite3_stmt* statement = entriesStatement.get();
    ResetOnExit reset(statement);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW)
        list.push_back({ColumnText(statement, 0), ColumnText(statement, 1)});
    if (code != SQLITE_DONE) NoteSqliteFailure(false, code);
    return list;
}

}  // namespace ts
