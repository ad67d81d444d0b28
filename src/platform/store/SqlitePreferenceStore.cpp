#include "platform/store/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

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

// Renames an unreadable store and its companions out of the way; empty when the main file could not be
// moved. The log goes first: left beside a fresh database, SQLite would replay it into that one.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    for (int n = 1;
         Exists(target) || Exists(WithSuffix(target, "-wal")) || Exists(WithSuffix(target, "-shm")); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::error_code error;
    for (const char* companion : {"-wal", "-shm"}) {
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

// Whether an existing file starts like a database (an empty file is a new database to SQLite).
bool HasDatabaseHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;  // not there, or not ours to judge: let SQLite tell
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;
    return in.gcount() == static_cast<std::streamsize>(sizeof header) &&
           std::memcmp(header, kMagic, sizeof kMagic) == 0;
}

// Looks at an existing file through a read-only connection, which neither writes the file nor folds in
// or removes its log, so that an unreadable file is moved aside exactly as it was found.
OpenOutcome Inspect(const std::filesystem::path& file, std::chrono::milliseconds busyWait) {
    if (!HasDatabaseHeader(file)) return OpenOutcome::Unreadable;
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    SqliteDb db(raw);
    if (code != SQLITE_OK) return Classify(code);
    sqlite3_busy_timeout(raw, static_cast<int>(busyWait.count()));
    // A truncated or damaged file can still have a sound header; look at every page once.
    const std::string check = QueryText(raw, "PRAGMA quick_check", code);
    if (code != SQLITE_OK) return Classify(code);
    if (check != "ok") return OpenOutcome::Unreadable;
    // A database of another shape under our name is not ours to read or to change.
    const std::string type = QueryText(raw, "SELECT type FROM sqlite_schema WHERE name = 'prefs'", code);
    if (code != SQLITE_OK) return Classify(code);
    if (type.empty()) return OpenOutcome::Ready;
    if (type != "table") return OpenOutcome::Unreadable;
    QueryText(raw, "SELECT name, value FROM prefs LIMIT 0", code);
    if (code != SQLITE_OK) return (code & 0xff) == SQLITE_ERROR ? OpenOutcome::Unreadable : Classify(code);
    return OpenOutcome::Ready;
}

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

    const std::string mode = QueryText(raw, "PRAGMA journal_mode=WAL", code);
    if (code != SQLITE_OK) return Classify(code);
    if (mode != "wal") return OpenOutcome::Unavailable;
    QueryText(raw, "PRAGMA synchronous=NORMAL", code);
    if (code != SQLITE_OK) return Classify(code);
    QueryText(raw,
              "CREATE TABLE IF NOT EXISTS prefs (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
              "WITHOUT ROWID",
              code);
    if (code != SQLITE_OK) return Classify(code);

    static const char* const kSql[6] = {
        "SELECT value FROM prefs WHERE name = ?1",
        "SELECT 1 FROM prefs WHERE name = ?1",
        "INSERT INTO prefs (name, value) VALUES (?1, ?2) ON CONFLICT (name) DO UPDATE SET value = "
        "excluded.value",
        "DELETE FROM prefs WHERE name = ?1",
        "DELETE FROM prefs",
        "SELECT name, value FROM prefs ORDER BY name",
    };
    for (int i = 0; i < 6; ++i) {
        sqlite3_stmt* statement = nullptr;
        code = sqlite3_prepare_v3(raw, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        statements[i]->reset(statement);
        if (code != SQLITE_OK) return Classify(code);
    }
    return OpenOutcome::Ready;
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file,
                                                                   std::chrono::milliseconds busyWait) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);

    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore());
    store->file = file;
    const KeptStatements statements = {&store->findStatement,      &store->hasStatement,
                                       &store->setStatement,       &store->deleteStatement,
                                       &store->deleteAllStatement, &store->entriesStatement};

    OpenOutcome outcome = Exists(file) ? Inspect(file, busyWait) : OpenOutcome::Ready;
    if (outcome == OpenOutcome::Unreadable) {
        const auto aside = MoveAside(file);
        if (!aside) return nullptr;
        store->movedAside = *aside;
        outcome = OpenOutcome::Ready;
    }
    if (outcome == OpenOutcome::Ready) outcome = Connect(file, busyWait, store->db, statements);
    if (outcome != OpenOutcome::Ready) return nullptr;
    return store;
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

void SqlitePreferenceStore::SetText(std::string_view name, std::string_view value) {
    sqlite3_stmt* statement = setStatement.get();
    ResetOnExit reset(statement);
    BindText(statement, 1, name);
    BindText(statement, 2, value);
    sqlite3_step(statement);
}

std::optional<std::string> SqlitePreferenceStore::Find(std::string_view name) {
    sqlite3_stmt* statement = findStatement.get();
    ResetOnExit reset(statement);
    BindText(statement, 1, name);
    if (sqlite3_step(statement) != SQLITE_ROW) return std::nullopt;
    return ColumnText(statement, 0);
}

bool SqlitePreferenceStore::Has(std::string_view name) {
    sqlite3_stmt* statement = hasStatement.get();
    ResetOnExit reset(statement);
    BindText(statement, 1, name);
    return sqlite3_step(statement) == SQLITE_ROW;
}

void SqlitePreferenceStore::Delete(std::string_view name) {
    sqlite3_stmt* statement = deleteStatement.get();
    ResetOnExit reset(statement);
    BindText(statement, 1, name);
    sqlite3_step(statement);
}

void SqlitePreferenceStore::DeleteAll() {
    sqlite3_stmt* statement = deleteAllStatement.get();
    ResetOnExit reset(statement);
    sqlite3_step(statement);
}

void SqlitePreferenceStore::Save() {
    // With synchronous=NORMAL a checkpoint syncs the log before copying it and the database after.
    sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
}

std::vector<PreferenceEntry> SqlitePreferenceStore::Entries() {
    std::vector<PreferenceEntry> list;
    sqlite3_stmt* statement = entriesStatement.get();
    ResetOnExit reset(statement);
    while (sqlite3_step(statement) == SQLITE_ROW)
        list.push_back({ColumnText(statement, 0), ColumnText(statement, 1)});
    return list;
}

}  // namespace ts
