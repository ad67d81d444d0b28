#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "platform/store/SqlitePreferenceStore.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

using std::filesystem::path;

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
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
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
    SqliteDb db(raw);
    std::string first;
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

// A real store file of several pages, closed (so its log is folded in and removed).
void MakeLargeStore(const path& file) {
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 400; ++i) store->SetText("name-" + std::to_string(i), std::string(100, 'v'));
}

TEST(SqlitePreferenceStore, KeepsEntriesAcrossReopening) {
    test::TempFolder folder;
    {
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
    EXPECT_EQ(Sql(folder / "prefs.db", "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Sql(folder / "prefs.db", "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"), "1");
    EXPECT_EQ(Sql(folder / "prefs.db",
                  "SELECT group_concat(name || ':' || type, ',') FROM pragma_table_info('prefs')"),
              "name:TEXT,value:TEXT");
    // Another program sees a write as soon as it has returned.
    EXPECT_EQ(Sql(folder / "prefs.db", "SELECT value FROM prefs WHERE name = 'a'"), "1");
}

struct Damage {
    const char* what;
    void (*apply)(const path& file);
};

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
         std::filesystem::resize_file(file, 60);
     }},
    {"pages overwritten",
     [](const path& file) {
         MakeLargeStore(file);
         std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(4096 + 10);
         const std::string junk(3000, '\xee');
         io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
     }},
    {"another program's database",
     [](const path& file) { Sql(file, "CREATE TABLE prefs (id INTEGER PRIMARY KEY, blob BLOB)"); }},
};

TEST(SqlitePreferenceStore, UnreadableFileIsMovedAsideAndTheGameStartsEmpty) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        test::TempFolder folder;
        const path file = folder / "prefs.db";
        damage.apply(file);
        const std::string damaged = ReadFile(file);

        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->Entries().empty());
        store->SetText("fresh", "1");

        // Next to the new file, byte for byte what was there, and named with the time it was moved.
        const path aside = store->MovedAside();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.parent_path(), folder.Path());
        EXPECT_TRUE(
            std::regex_match(aside.filename().string(), std::regex(R"(prefs\.db\.corrupt-\d{8}T\d{6}Z)")))
            << aside;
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
    for (const char* garbage : {"first garbage", "second garbage"}) {
        WriteFile(file, garbage);
        ASSERT_NE(SqlitePreferenceStore::Open(file), nullptr);
    }
    const auto moved = MovedStores(folder.Path());
    ASSERT_EQ(moved.size(), 2u);
    std::set<std::string> contents;
    for (const auto& name : moved) contents.insert(ReadFile(folder / name));
    EXPECT_EQ(contents, (std::set<std::string>{"first garbage", "second garbage"}));
}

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
    EXPECT_EQ(SqlitePreferenceStore::Open(folder / "not-a-folder" / "prefs.db"), nullptr);
    EXPECT_EQ(ReadFile(folder / "not-a-folder"), "a file where the data folder should be");
}

TEST(SqlitePreferenceStore, FileLockedByAnotherProgramIsLeftAlone) {
    test::TempFolder folder;
    const path file = folder / "prefs.db";
    // A sound store in the old rollback journal, held locked by another connection mid-write.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    SqliteDb other(raw);
    sqlite3_exec(
        raw,
        "CREATE TABLE prefs (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
        "INSERT INTO prefs VALUES ('kept', 'yes'); BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('b', '2');",
        nullptr, nullptr, nullptr);

    EXPECT_EQ(SqlitePreferenceStore::Open(file, std::chrono::milliseconds(0)), nullptr);
    EXPECT_TRUE(MovedStores(folder.Path()).empty());

    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    other.reset();
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetText("kept"), "yes");
    EXPECT_EQ(store->GetText("b"), "2");
}

}  // namespace
}  // namespace ts
