// Another program holding the store's write lock (the prefs tool mid-import, a backup tool) costs the
// game one wait per save, not one per value: a save is one transaction. Fresh stores opened by several
// programs at once all open, each waiting its turn for the switch to the write-ahead log.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/Shared.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/backend/desktop/store/SqlitePreferenceStore.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Another program's connection holding the write lock of `file` while it lives.
class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~HeldLock() { sqlite3_close(db_); }  // rolls back
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    sqlite3* db_ = nullptr;
};

class LockedStore : public ::testing::Test {
protected:
    void SetUp() override {
        Singletons::ResetAll();
        auto opened = SqlitePreferenceStore::Open(folder / "prefs.db");
        ASSERT_NE(opened, nullptr);
        PreferencePlatform::Install(std::move(opened), "device");
    }
    void TearDown() override { Singletons::ResetAll(); }

    test::TempFolder folder;
};

// A focus loss with all 60 puzzles solved waited the busy wait once per puzzle (two minutes at the
// store's 2 s); now once, and the next save, the lock gone, writes them all.
TEST_F(LockedStore, ASaveWaitsForALockOnceAndTheNextSaveWritesEverything) {
    SavedGame& saved = SavedGame::Shared();
    saved.LoadGame(60);
    for (int n = 0; n < 60; ++n) saved.SetCompletePuzzle(n);
    PreferencePlatform::Store().SetBusyWait(100ms);
    {
        HeldLock lock(folder / "prefs.db");
        const auto start = Clock::now();
        saved.SaveGame();
        EXPECT_LT(Clock::now() - start, 1500ms) << "one wait of 100 ms, not sixty";
        ASSERT_TRUE(PreferencePlatform::Store().FirstFailure());
        EXPECT_TRUE(PreferencePlatform::Store().FirstFailure()->write);
    }
    EXPECT_FALSE(SPlayerPrefs::HasKey(SaveKeys::Puzzle(0))) << "all or nothing";
    saved.SaveGame();
    saved.LoadGame(60);
    EXPECT_EQ(saved.GetCountCompletePuzzle(), 60);
}

// While the game plays, a lock costs a frame at most, whatever the opening's wait.
TEST_F(LockedStore, ThePlayingWaitIsUnderAFrame) {
    PreferencePlatform::Store().SetBusyWait(PreferenceStore::kPlayBusyWait);
    HeldLock lock(folder / "prefs.db");
    const auto start = Clock::now();
    SavedGame::Shared().SetTutorial();
    SavedGame::Shared().SaveScrollViewPos(12);
    EXPECT_LT(Clock::now() - start, 500ms) << "two writes, each of which waited 2 s";
}

// Several programs opening a fresh store at once met at the switch to the log, where SQLite does not
// use the busy wait: 10 of 60 rounds had a program play on defaults.
TEST(FreshStore, ProgramsOpeningItAtOnceAllOpenIt) {
    test::TempFolder folder;
    constexpr int kRounds = 30;
    constexpr int kOpeners = 6;
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto file = folder / ("prefs" + std::to_string(round) + ".db");
        std::atomic<int> opened{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> openers;
        for (int i = 0; i < kOpeners; ++i) {
            openers.emplace_back([&] {
                while (!go) std::this_thread::yield();
                if (SqlitePreferenceStore::Open(file)) ++opened;
            });
        }
        go = true;
        for (auto& opener : openers) opener.join();
        failed += opened != kOpeners;
    }
    EXPECT_EQ(failed, 0) << "rounds out of " << kRounds << " where an opener got no store";
}

}  // namespace
}  // namespace ts
