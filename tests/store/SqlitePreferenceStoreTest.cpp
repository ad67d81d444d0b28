#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "platform/backend/desktop/store/SqlitePreferenceStore.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

using std::filesystem::path;

// A file that cannot be opened reads as empty text, so comparisons with expected content fail
// instead of stopping the test.
std::string ReadFile(const path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files in `folder` whose names start with `prefix`, sorted.
std::vector<std::string> FilesStartingWith(const path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    // A directory is listed in no particular order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// The store files moved aside in `folder`, without their "-wal" and "-shm" companions.
std::vector<std::string> MovedStores(const path& folder) {
    std::vector<std::string> names;
    for (auto& name : FilesStartingWith(folder, "prefs.db.corrupt-")) {
        if (!name.ends_with("-wal") && !name.ends_with("-shm")) names.push_back(name);
    }
    return names;
}

// Runs SQL through a separate connection, as another program would; returns the first column of the
// first row.
std::string Sql(const path& file, const char* sql) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    // SQLite usually hands out a connection even when opening fails, so it is given an owner
    // before anything else is done with it.
    SqliteDb db(raw);
    std::string first;
    // Errors are not reported: a statement that fails leaves the result empty. Several statements
    // in one text run in turn, which the damage cases below use to build whole databases.
    sqlite3_exec(
        raw, sql,
        [](void* out, int columns, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            if (text.empty() && columns > 0 && values[0]) text = values[0];
            return 0;
        },
        &first, nullptr);
    return first;
}

path WithSuffixText(const path& file, const char* suffix) {
    return path(file.string() + suffix);
}

// SQLite names the rollback journal after the database with this suffix, and looks for it there
// when it next opens the file.
path WithJournal(const path& file) {
    return WithSuffixText(file, "-journal");
}

// A real store file of several pages, closed (so its log is folded in and removed).
void MakeLargeStore(const path& file) {
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    // 400 values of 100 bytes are 40,000 bytes, more than nine pages of 4096, so cutting or
    // overwriting part of the file hits real content.
    for (int i = 0; i < 400; ++i) store->SetText("name-" + std::to_string(i), std::string(100, 'v'));
}

TEST(SqlitePreferenceStore, KeepsEntriesAcrossReopening) {
    test::TempFolder folder;
    {
        // The folder "nested" does not exist yet, so opening has to create it. The scope closes
        // the first store, and the second must then read everything from disk.
        auto store = SqlitePreferenceStore::Open(folder / "nested" / "prefs.db");
        ASSERT_NE(store, nullptr);
        store->SetText("a", "1");
        store->SetText("b", "2");
        store->Delete("b");
    }
    auto store = SqlitePreferenceStore::Open(folder / "nested" / "prefs.db");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetText("a"), "1");
    EXPECT_FALSE(store->Has("b"));
    EXPECT_TRUE(store->MovedAside().empty());
}

TEST(SqlitePreferenceStore, FileIsWalDatabaseWithOneTableOfTextNamesAndValues) {
    test::TempFolder folder;
    auto store = SqlitePreferenceStore::Open(folder / "prefs.db");
    ASSERT_NE(store, nullptr);
    store->SetText("a", "1");
    // The journal mode is asked through a second connection: write-ahead logging is recorded in
    // the file itself, so others see it as well.
    EXPECT_EQ(Sql(folder / "prefs.db", "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Sql(folder / "prefs.db", "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"), "1");
    EXPECT_EQ(Sql(folder / "prefs.db",
                  "SELECT group_concat(name || ':' || type, ',') FROM pragma_table_info('prefs')"),
              "name:TEXT,value:TEXT");
    // Another program sees a write as soon as it has returned.
    EXPECT_EQ(Sql(folder / "prefs.db", "SELECT value FROM prefs WHERE name = 'a'"), "1");
}

// One way for a file to be unusable. The function gets a path in a fresh folder where nothing
// exists yet and must leave the file there with no connection open.
struct Damage {
    const char* what;
    void (*apply)(const path& file);
};

// Three kinds of trouble: bytes that are no database, a real store that was cut or overwritten,
// and a sound SQLite database that is not this store. The last kind must be moved as well, since
// its tables belong to someone else or lack the key the store needs.
const Damage kDamages[] = {
    {"text that is not a database", [](const path& file) { WriteFile(file, "this is not a database\n"); }},
    {"random bytes", [](const path& file) { WriteFile(file, std::string(4096, '\x5a')); }},
    {"truncated to half",
     [](const path& file) {
         MakeLargeStore(file);
         std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
     }},
    {"header cut off",
     [](const path& file) {
         MakeLargeStore(file);
         // An SQLite file starts with a header of 100 bytes, so at 60 not even that is complete.
         std::filesystem::resize_file(file, 60);
     }},
    {"pages overwritten",
     [](const path& file) {
         MakeLargeStore(file);
         std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
         // Skips the first page of 4096 bytes and ten bytes more, then overwrites bytes 4106 to
         // 7105. The header stays whole, so the damage shows only when the content is checked.
         io.seekp(4096 + 10);
         const std::string junk(3000, '\xee');
         io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
     }},
    {"another program's database",
     [](const path& file) { Sql(file, "CREATE TABLE prefs (id INTEGER PRIMARY KEY, blob BLOB)"); }},
    {"a database without our table",
     [](const path& file) { Sql(file, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"); }},
    {"our table beside another program's",
     [](const path& file) {
         // The right table is there, but so is a foreign one: a matching table alone does not make
         // the file this store's, and writing into it would mix two programs' data.
         Sql(file,
             "CREATE TABLE prefs (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
             "CREATE TABLE accounts (user TEXT, password TEXT); INSERT INTO accounts VALUES ('u', 'p')");
     }},
    {"a table of our name without our key",
     [](const path& file) { Sql(file, "CREATE TABLE prefs (name TEXT, value TEXT)"); }},
    {"only a view of our name", [](const path& file) { Sql(file, "CREATE VIEW prefs AS SELECT 1 AS name"); }},
};

TEST(SqlitePreferenceStore, UnreadableFileIsMovedAsideAndTheGameStartsEmpty) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        test::TempFolder folder;
        const path file = folder / "prefs.db";
        damage.apply(file);
        // Read before the store is opened, since this is the copy the moved file is compared with.
        const std::string damaged = ReadFile(file);

        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->Entries().empty());
        store->SetText("fresh", "1");

        // Next to the new file, byte for byte what was there, and named with the time it was moved.
        const path aside = store->MovedAside();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.parent_path(), folder.Path());
        // Eight digits, a T, six digits and a Z. Each damage has its own folder, so no earlier
        // move can take the name and the plain form is expected.
        EXPECT_TRUE(
            std::regex_match(aside.filename().string(), std::regex(R"(prefs\.db\.corrupt-\d{8}T\d{6}Z)")))
            << aside;
        // Compared as a plain condition, which keeps the raw bytes of both files out of the
        // failure message.
        EXPECT_TRUE(ReadFile(aside) == damaged) << "the moved file differs from the damaged one";

        // The next run opens the new file without moving anything.
        store.reset();
        auto again = SqlitePreferenceStore::Open(file);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->MovedAside().empty());
        EXPECT_EQ(again->GetText("fresh"), "1");
        EXPECT_EQ(MovedStores(folder.Path()).size(), 1u);
    }
}

TEST(SqlitePreferenceStore, LogOfAnUnreadableFileMovesWithIt) {
    test::TempFolder folder;
    const path file = folder / "prefs.db";
    WriteFile(file, "garbage");
    // The log and its index go with the database they belong to. Left behind, they would sit
    // beside the new file under the very names SQLite uses for that file's own log.
    WriteFile(folder / "prefs.db-wal", "old log");
    WriteFile(folder / "prefs.db-shm", "old index");
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    const std::string aside = store->MovedAside().string();
    EXPECT_EQ(ReadFile(aside + "-wal"), "old log");
    EXPECT_EQ(ReadFile(aside + "-shm"), "old index");
    EXPECT_TRUE(store->Entries().empty());
}

TEST(SqlitePreferenceStore, SecondMoveInTheSameSecondDoesNotOverwriteTheFirst) {
    test::TempFolder folder;
    const path file = folder / "prefs.db";
    // Each store is closed as soon as it is opened, so the second round writes over the new empty
    // store and forces another move, usually within the same second.
    for (const char* garbage : {"first garbage", "second garbage"}) {
        WriteFile(file, garbage);
        ASSERT_NE(SqlitePreferenceStore::Open(file), nullptr);
    }
    const auto moved = MovedStores(folder.Path());
    ASSERT_EQ(moved.size(), 2u);
    // A set, because which name holds which content does not matter, only that both contents
    // survived.
    std::set<std::string> contents;
    for (const auto& name : moved) contents.insert(ReadFile(folder / name));
    EXPECT_EQ(contents, (std::set<std::string>{"first garbage", "second garbage"}));
}

// To SQLite a file of no bytes is a valid database with nothing in it, so it is filled in place
// and nothing is moved.
TEST(SqlitePreferenceStore, EmptyFileIsANewStoreNotDamage) {
    test::TempFolder folder;
    WriteFile(folder / "prefs.db", "");
    auto store = SqlitePreferenceStore::Open(folder / "prefs.db");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->MovedAside().empty());
}

TEST(SqlitePreferenceStore, FolderThatCannotHoldAStoreGivesNone) {
    test::TempFolder folder;
    WriteFile(folder / "not-a-folder", "a file where the data folder should be");
    // A path through a plain file can be neither opened nor created. The result is null, and the
    // file in the way keeps its content.
    EXPECT_EQ(SqlitePreferenceStore::Open(folder / "not-a-folder" / "prefs.db"), nullptr);
    EXPECT_EQ(ReadFile(folder / "not-a-folder"), "a file where the data folder should be");
}

TEST(SqlitePreferenceStore, SomethingOtherThanAFileUnderItsNameGivesNoneAndStaysThere) {
    test::TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "prefs.db").c_str(), 0600), 0);  // read, it would block for good
    EXPECT_EQ(SqlitePreferenceStore::Open(folder / "prefs.db"), nullptr);
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "prefs.db"));
    std::filesystem::create_directory(folder / "dir.db");
    EXPECT_EQ(SqlitePreferenceStore::Open(folder / "dir.db"), nullptr);
    // Neither the pipe nor the directory may be moved aside: that treatment is for regular files
    // only.
    EXPECT_TRUE(MovedStores(folder.Path()).empty());
}

TEST(SqlitePreferenceStore, FileLockedByAnotherProgramIsLeftAlone) {
    test::TempFolder folder;
    const path file = folder / "prefs.db";
    // A sound store in the old rollback journal, held locked by another connection mid-write.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    // Takes over the connection and, through reset further down, closes it. The raw pointer stays
    // usable until then.
    SqliteDb other(raw);
    sqlite3_exec(
        raw,
        "CREATE TABLE prefs (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
        "INSERT INTO prefs VALUES ('kept', 'yes'); BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('b', '2');",
        nullptr, nullptr, nullptr);

    // In rollback journal mode an exclusive transaction keeps readers out too, so the store cannot
    // even look at the tables. That must not be mistaken for damage; with a wait of zero the
    // answer comes at once.
    EXPECT_EQ(SqlitePreferenceStore::Open(file, std::chrono::milliseconds(0)), nullptr);
    EXPECT_TRUE(MovedStores(folder.Path()).empty());

    // Once the lock is gone the same file opens with both rows, including the one still
    // uncommitted during the first attempt.
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    other.reset();
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetText("kept"), "yes");
    EXPECT_EQ(store->GetText("b"), "2");
}

// A transaction cut short by SIGKILL after it spilled pages into the database file: the file and its
// hot rollback journal are left as a killed run leaves them. `committed` runs first and is kept.
void KillMidTransaction(const path& file, const char* committed) {
    // The transaction runs in a child process because it has to die by a signal, while the test
    // lives on to look at what is left.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // Chooses the rollback journal explicitly, since a hot journal arises only in that mode
        // and not with a write-ahead log.
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (committed) sqlite3_exec(db, committed, nullptr, nullptr, nullptr);
        // A page cache of a few pages spills the transaction's pages into the file before it commits.
        sqlite3_exec(db, "PRAGMA cache_size=2", nullptr, nullptr, nullptr);
        // 2000 rows of 100 characters are 200,000 bytes against a cache of two pages, so most of
        // the transaction reaches the database file although it is never committed.
        sqlite3_exec(db,
                     "BEGIN; CREATE TABLE IF NOT EXISTS prefs (name TEXT PRIMARY KEY NOT NULL, value TEXT "
                     "NOT NULL) WITHOUT ROWID;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                     "INSERT INTO prefs SELECT 'uncommitted-' || i, printf('%.100c', 'v') FROM n",
                     nullptr, nullptr, nullptr);
        // SIGKILL cannot be caught, so SQLite gets no chance to roll back or remove the journal.
        // The exit after it is reached only if the signal could not be sent, and the parent then
        // fails on the status.
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    std::error_code error;
    ASSERT_GT(std::filesystem::file_size(WithJournal(file), error), 0u) << "no hot journal was left";
    ASSERT_GT(std::filesystem::file_size(file), 0u);
}

// The journal holds what is needed to undo the half-written pages. The first case must come back
// as an empty store and the second with its one committed row; in neither may a row named
// "uncommitted-" remain or the file be moved aside.
TEST(SqlitePreferenceStore, HotJournalOfAKilledRunIsRolledBackNotTakenForALock) {
    struct Case {
        const char* what;
        const char* committed;
        std::vector<PreferenceEntry> kept;
    };
    const Case cases[] = {
        {"killed while the store was first created", nullptr, {}},
        {"killed mid-write into a store with entries",
         "CREATE TABLE prefs (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
         "INSERT INTO prefs VALUES ('kept', 'yes')",
         {{"kept", "yes"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const path file = folder / "prefs.db";
        KillMidTransaction(file, c.committed);

        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_NE(store, nullptr) << "the store was taken for one held by another program";
        EXPECT_TRUE(store->MovedAside().empty());
        const auto entries = store->Entries();
        ASSERT_EQ(entries.size(), c.kept.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, c.kept[i].name);
            EXPECT_EQ(entries[i].value, c.kept[i].value);
        }
        EXPECT_TRUE(store->SetText("fresh", "1"));
        // The journal has done its work by now and must be gone; one still there could be applied
        // again by the next run.
        EXPECT_FALSE(std::filesystem::exists(WithJournal(file)));
        store.reset();
        EXPECT_EQ(SqlitePreferenceStore::Open(file)->GetText("fresh"), "1");
    }
}

TEST(SqlitePreferenceStore, AFileTheJournalCannotMakeSoundIsMovedAside) {
    test::TempFolder folder;
    const path file = folder / "prefs.db";
    // A first page that was never written, over pages that are no database, and a journal of junk.
    const std::string junk = std::string(16, '\0') + std::string(8192, '\x5a');
    WriteFile(file, junk);
    // The journal beside the file holds nothing that could repair it, so its presence must not
    // keep the file from being judged damaged and moved.
    WriteFile(WithJournal(file), std::string(512, '\x33'));
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_FALSE(store->MovedAside().empty());
    EXPECT_TRUE(ReadFile(store->MovedAside()) == junk);
    EXPECT_TRUE(store->Entries().empty());
    EXPECT_TRUE(store->SetText("fresh", "1"));
}

// Left in place, an old journal would lie beside the new database under the name SQLite checks
// when opening, and might be applied to a file it does not belong to.
TEST(SqlitePreferenceStore, RollbackJournalOfAnUnreadableFileMovesWithIt) {
    test::TempFolder folder;
    const path file = folder / "prefs.db";
    WriteFile(file, "garbage");
    WriteFile(WithJournal(file), "old journal");
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(ReadFile(store->MovedAside().string() + "-journal"), "old journal");
    EXPECT_FALSE(std::filesystem::exists(WithJournal(file)));
}

// Another program holding the write lock for longer than the busy wait.
class WriteLock {
public:
    explicit WriteLock(const path& file) {
        sqlite3* raw = nullptr;
        sqlite3_open(file.c_str(), &raw);
        db.reset(raw);
        // The table must exist already, so the store is opened before this is built. In
        // write-ahead mode the exclusive transaction stops other writers but not readers.
        sqlite3_exec(raw, "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('other', 'x')", nullptr, nullptr,
                     nullptr);
    }
    // Runs before the member closes the connection, so the row "other" is undone and the lock
    // released at the end of the scope.
    ~WriteLock() { sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    SqliteDb db;
};

TEST(SqlitePreferenceStore, WritesToALockedStoreFailAndSaySoOnce) {
    test::TempFolder folder;
    const path file = folder / "prefs.db";
    // With a wait of zero each blocked write fails at once instead of holding up the test.
    auto store = SqlitePreferenceStore::Open(file, std::chrono::milliseconds(0));
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetText("before", "1"));
    std::vector<StoreFailure> notices;
    store->OnFirstFailure([&](const StoreFailure& failure) { notices.push_back(failure); });
    {
        WriteLock lock(file);
        EXPECT_FALSE(store->SetText("during", "1"));
        EXPECT_FALSE(store->Delete("before"));
        EXPECT_FALSE(store->DeleteAll());
        EXPECT_EQ(store->GetText("before"), "1");  // readers are not held up by a writer
    }
    // Three writes failed but one notice came: the callback is for the first failure only, and
    // later ones change neither the notice nor the recorded failure.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].write);
    // This is SQLite's own wording for a busy database, passed on unchanged.
    EXPECT_EQ(notices[0].reason, "database is locked");
    ASSERT_TRUE(store->FirstFailure());
    EXPECT_TRUE(store->FirstFailure()->write);

    // The store goes on working once the lock is gone; what failed is not there.
    EXPECT_TRUE(store->SetText("after", "1"));
    EXPECT_FALSE(store->Has("during"));
    // The delete under the lock failed as a whole, so the entry is still there, and the successful
    // write just before raised no new notice.
    EXPECT_TRUE(store->Has("before"));
    EXPECT_EQ(notices.size(), 1u);
}

TEST(SqlitePreferenceStore, WriteBeyondTheFileSizeLimitFailsAndLosesNothingWritten) {
    test::TempFolder folder;
    const path file = folder / "prefs.db";
    {
        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetText("kept", "yes"));
    }
    // In a child, so that the limit stays there: a value far larger than the limit allows the log.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default, going over the limit kills the process with this signal; ignored, the write
        // returns an error that the store can report.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is 65,536 bytes for each file and the big value is 524,288, eight times as
        // much, so it cannot fit into the log.
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto store = SqlitePreferenceStore::Open(file);
        // Each step has its own exit code, so the status the parent reads names the step that
        // failed. Leaving through _exit runs no destructors, so the child's store is never closed
        // and the parent has to read "small" from what is on disk.
        if (!store) _exit(3);
        if (store->SetText("big", std::string(512 * 1024, 'b'))) _exit(4);
        if (!store->FirstFailure() || !store->FirstFailure()->write) _exit(5);
        if (!store->SetText("small", "1")) _exit(6);  // what still fits is kept
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetText("kept"), "yes");
    EXPECT_EQ(store->GetText("small"), "1");
    EXPECT_FALSE(store->Has("big"));
    EXPECT_TRUE(store->MovedAside().empty());
}

// The permission bits without the file type. A file that is not there gives 0, which equals none
// of the expected modes, so a missing file fails the check as well.
mode_t Mode(const path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

TEST(SqlitePreferenceStore, FoldersAndFilesAreThisUsersOnly) {
    // Under this mask default modes would leave files and folders readable by others, so 0600 and
    // 0700 must come from the store. The old mask returns before the first assertion can end the
    // test.
    const mode_t oldMask = umask(022);
    test::TempFolder folder;
    const path file = folder / "made" / "here" / "prefs.db";
    auto store = SqlitePreferenceStore::Open(file);
    umask(oldMask);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetText("a", "1"));  // the log and its index exist while the store is open
    EXPECT_EQ(Mode(folder / "made"), 0700u);
    EXPECT_EQ(Mode(folder / "made" / "here"), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(Mode(WithSuffixText(file, "-wal")), 0600u);
    EXPECT_EQ(Mode(WithSuffixText(file, "-shm")), 0600u);
    // Closed first, so that the change of mode below meets a file at rest, as left by an earlier
    // run.
    store.reset();

    // A store an earlier run left readable by others is narrowed; a folder that was there is left.
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    std::filesystem::permissions(folder.Path(), std::filesystem::perms(0755));
    ASSERT_NE(SqlitePreferenceStore::Open(file), nullptr);
    EXPECT_EQ(Mode(file), 0600u);
    // The folder was made by the test and not by the store, so its mode is not the store's to
    // change.
    EXPECT_EQ(Mode(folder.Path()), 0755u);
}

}  // namespace
}  // namespace ts

namespace ts {
namespace {

// A value of megabytes put under a name by another program was copied out at every read of it; Find
// now gives nothing for a value over the cap, which stays in the file as it was.
TEST(SqlitePreferenceStore, AValueOverTheCapIsNotFoundButKept) {
    test::TempFolder folder;
    const std::filesystem::path file = folder / "prefs.db";
    {
        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetText("small", "1"));
        ASSERT_TRUE(store->SetText("big", "2"));
    }
    const std::string big(SqlitePreferenceStore::kMaxFoundValueBytes + 1, 'b');
    Sql(file, ("UPDATE prefs SET value = '" + big + "' WHERE name = 'big'").c_str());
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Find("big"), std::nullopt);
    EXPECT_TRUE(store->Has("big"));
    EXPECT_EQ(store->Find("small"), "1");
    EXPECT_EQ(store->Entries().front().value, big);
    EXPECT_FALSE(store->FirstFailure());
    ASSERT_TRUE(store->SetText("big", "3"));  // the game's own write takes its place
    EXPECT_EQ(store->Find("big"), "3");
    ASSERT_TRUE(store->SetText("small", big));
    EXPECT_EQ(store->Find("small"), std::nullopt);
}

}  // namespace
}  // namespace ts

namespace ts {
namespace {

// Entries of the store file, read by a store opened afresh after `store` let go of it.
std::vector<PreferenceEntry> EntriesAfterClosing(std::unique_ptr<SqlitePreferenceStore>& store,
                                                 const std::filesystem::path& file) {
    store.reset();
    auto again = SqlitePreferenceStore::Open(file);
    return again ? again->Entries() : std::vector<PreferenceEntry>{};
}

// A player who moved a backup of 51 entries into the store's place while the game ran lost it to the
// game's few: the game's log was replayed onto the newcomer. A store removed under the game took its
// writes with it. Now the store sees the file is not the one it opened, and writes this run's changes
// into what is there now.
TEST(SqlitePreferenceStore, AFileReplacedOrRemovedUnderItIsReopenedAndGetsOnlyThisRunsChanges) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "replaced");
        test::TempFolder folder;
        const std::filesystem::path file = folder / "prefs.db";
        const std::filesystem::path backup = folder / "backup.db";
        {
            auto other = SqlitePreferenceStore::Open(backup);
            ASSERT_NE(other, nullptr);
            for (int i = 0; i < 51; ++i) ASSERT_TRUE(other->SetText("b" + std::to_string(100 + i), "kept"));
        }
        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetText("before", "1"));
        ASSERT_TRUE(store->SetText("gone", "1"));
        ASSERT_TRUE(store->Delete("gone"));
        if (removed) {
            std::filesystem::remove(file);
        } else {
            std::filesystem::rename(backup, file);
        }
        ASSERT_TRUE(store->SetText("after", "2"));
        EXPECT_EQ(store->Reopened(), 1);
        EXPECT_FALSE(store->FirstFailure());
        EXPECT_EQ(store->Find("b100"), removed ? std::nullopt : std::optional<std::string>("kept"));
        const auto entries = EntriesAfterClosing(store, file);
        std::vector<std::string> names;
        for (const auto& entry : entries) names.push_back(entry.name);
        EXPECT_EQ(entries.size(), removed ? 2u : 53u);
        EXPECT_EQ(names.front(), "after");
        EXPECT_EQ(std::count(names.begin(), names.end(), "before"), 1);
        EXPECT_EQ(std::count(names.begin(), names.end(), "gone"), 0);
    }
}

}  // namespace
}  // namespace ts
