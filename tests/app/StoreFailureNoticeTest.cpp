// The saved game held locked by another program: the game's writes fail, and the player is told once,
// however many fail, while the game plays on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>

#include "app/App.h"
#include "platform/core/Shared.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/backend/desktop/store/SqlitePreferenceStore.h"
#include "save/SavedGame.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

TEST(StoreFailureNotice, ALockedSavedGameIsSaidOnceAndPlayGoesOn) {
    Singletons::ResetAll();
    test::TempFolder folder;
    const auto file = folder / "prefs.db";
    PreferencePlatform::Install(SqlitePreferenceStore::Open(file, std::chrono::milliseconds(0)), "device");
    SavedGame& saved = SavedGame::Shared();
    saved.LoadGame(4);
    saved.SetCompletePuzzle(1);
    saved.SetCompletePuzzle(2);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; DELETE FROM prefs WHERE 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::ostringstream err;
    {
        const StoreFailureNotice notice(err);
        saved.SaveGame();  // two writes
        saved.SetStyle();
        saved.SetTutorial();
        EXPECT_EQ(saved.GetCountCompletePuzzle(), 2);  // memory goes on as before
    }
    EXPECT_EQ(err.str(),
              "turnshard: the saved game could not be written (database is locked); playing on, but progress "
              "may not be kept\n");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Once the lock is gone the next save keeps everything solved so far.
    saved.SaveGame();
    saved.LoadGame(4);
    EXPECT_TRUE(saved.GetCompletePuzzle(1));
    EXPECT_TRUE(saved.GetCompletePuzzle(2));
    Singletons::ResetAll();
}

}  // namespace
}  // namespace ts
