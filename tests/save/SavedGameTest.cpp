/*
 * Checks `SavedGame`, the game's one shared progress object, on top of `SPlayerPrefs`. Solved
 * puzzles live in memory: `LoadGame` fixes the range of puzzle numbers and reads their flags,
 * `SetCompletePuzzle` changes only memory, and `SaveGame` writes the solved ones. The tutorial
 * flag, style and scroll position skip that step and are written as soon as they are set. Most
 * tests use the fixture's in-memory store, one counts writes and transactions through a wrapper,
 * and the last group reopens a real store file to see what survives a restart.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "save/PrefsFixture.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

using test::PrefsFixture;

class SavedGameTest : public PrefsFixture {};

// Before the first `LoadGame` the range of puzzles is empty, so even puzzle 0 counts as unsolved
// instead of being looked up in the store.
TEST_F(SavedGameTest, SharedIsOneInstanceThatStartsEmptyAndReadsNothing) {
    SavedGame& game = SavedGame::Shared();
    EXPECT_EQ(&game, &SavedGame::Shared());
    EXPECT_EQ(game.GetCountCompletePuzzle(), 0);
    EXPECT_FALSE(game.GetCompletePuzzle(0));
    EXPECT_TRUE(store->Entries().empty());
}

TEST_F(SavedGameTest, FirstRunHasNothingSolvedTutorialToPlayDayStyleAndTopScroll) {
    SavedGame& game = SavedGame::Shared();
    game.LoadGame(4);
    for (int n = 0; n < 4; ++n) EXPECT_FALSE(game.GetCompletePuzzle(n)) << n;
    EXPECT_EQ(game.GetCountCompletePuzzle(), 0);
    // True means the tutorial is still to be played, so a missing key and a stored 0 both give
    // true.
    EXPECT_TRUE(game.GetTutorial());
    EXPECT_EQ(game.GetStyle(), 0);
    EXPECT_EQ(game.GetScrollViewPosY(), 0.0f);
    EXPECT_TRUE(store->Entries().empty());  // reading writes nothing
}

TEST_F(SavedGameTest, LoadGameReadsOnlyTheValueOneAsSolved) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int32_t>> stored;  // puzzle, value
        std::int32_t count;
        std::vector<bool> solved;
    };
    const Case cases[] = {
        {"puzzle 1 solved", {{1, 1}}, 3, {false, true, false}},
        {"a key beyond the count is ignored", {{5, 1}}, 3, {false, false, false}},
        {"the value 2 is not solved", {{2, 2}}, 3, {false, false, false}},
        {"0 and -1 are not solved", {{0, 0}, {1, -1}}, 2, {false, false}},
        {"all solved", {{0, 1}, {1, 1}}, 2, {true, true}},
        {"count zero", {{0, 1}}, 0, {}},
        {"negative count", {{0, 1}}, -3, {}},
    };
    for (const auto& c : cases) {
        // The shared `SavedGame` would carry one case's flags into the next, so it is dropped
        // first. The reset comes before `Install`, and the values are stored before `LoadGame`,
        // which is what reads them.
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), test::kDeviceId);
        for (const auto& [puzzle, value] : c.stored)
            SPlayerPrefs::SetInt("Puzzle_" + std::to_string(puzzle), value);
        SavedGame& game = SavedGame::Shared();
        game.LoadGame(c.count);
        std::vector<bool> solved;
        // The lower bound of 0 makes a negative count compare as an empty list, the same as count
        // zero.
        for (std::int32_t n = 0; n < std::max(c.count, 0); ++n) solved.push_back(game.GetCompletePuzzle(n));
        EXPECT_EQ(solved, c.solved) << c.what;
        EXPECT_EQ(game.GetCountCompletePuzzle(), std::count(c.solved.begin(), c.solved.end(), true))
            << c.what;
    }
    // The store from `SetUp` was replaced inside the loop, so the fixture's pointer must not be
    // used any more.
    store = nullptr;
}

TEST_F(SavedGameTest, PuzzleKeysAreDecimalWithoutLeadingZeros) {
    EXPECT_EQ(SaveKeys::Puzzle(0), "Puzzle_0");
    EXPECT_EQ(SaveKeys::Puzzle(12), "Puzzle_12");
    SPlayerPrefs::SetInt("Puzzle_12", 1);
    SPlayerPrefs::SetInt("Puzzle_012", 1);  // never a key of ours
    SavedGame& game = SavedGame::Shared();
    // Count 13 covers puzzles 0 to 12, so "Puzzle_12" is the last key read. The count of 1 shows
    // that the entry with the extra zero was not taken for a second puzzle.
    game.LoadGame(13);
    EXPECT_EQ(game.GetCountCompletePuzzle(), 1);
    EXPECT_TRUE(game.GetCompletePuzzle(12));
}

TEST_F(SavedGameTest, SetCompletePuzzleCountsOnceAndOnlyInMemory) {
    SavedGame& game = SavedGame::Shared();
    game.LoadGame(3);
    game.SetCompletePuzzle(2);
    EXPECT_TRUE(game.GetCompletePuzzle(2));
    EXPECT_EQ(game.GetCountCompletePuzzle(), 1);
    // Solving a puzzle again must not raise the count, which is the number of solved puzzles and
    // not of calls.
    game.SetCompletePuzzle(2);
    EXPECT_EQ(game.GetCountCompletePuzzle(), 1);
    EXPECT_TRUE(store->Entries().empty());
}

TEST_F(SavedGameTest, PuzzleNumbersOutsideTheLoadedRangeAreIgnored) {
    SavedGame& game = SavedGame::Shared();
    game.LoadGame(3);
    // With three puzzles loaded the valid numbers are 0 to 2, so 3 is the first one past the end.
    for (std::int32_t puzzle : {-1, 3, 1000}) {
        game.SetCompletePuzzle(puzzle);
        EXPECT_FALSE(game.GetCompletePuzzle(puzzle)) << puzzle;
    }
    EXPECT_EQ(game.GetCountCompletePuzzle(), 0);
    // Saving afterwards shows that an ignored number leaves no trace: no key such as "Puzzle_3"
    // appears in the store.
    game.SaveGame();
    EXPECT_TRUE(store->Entries().empty());
}

TEST_F(SavedGameTest, SaveGameWritesOneForEverySolvedPuzzleAndNothingElse) {
    SavedGame& game = SavedGame::Shared();
    game.LoadGame(5);
    game.SaveGame();
    EXPECT_TRUE(store->Entries().empty());  // nothing solved, nothing written

    game.SetCompletePuzzle(1);
    game.SetCompletePuzzle(3);
    game.SaveGame();
    EXPECT_EQ(store->Entries().size(), 2u);
    EXPECT_EQ(SPlayerPrefs::GetInt("Puzzle_1"), 1);
    EXPECT_EQ(SPlayerPrefs::GetInt("Puzzle_3"), 1);
    // An unsolved puzzle is left without a key instead of being stored as 0; `LoadGame` reads both
    // as unsolved.
    EXPECT_FALSE(SPlayerPrefs::HasKey("Puzzle_0"));
    game.SaveGame();  // written again, still two entries
    EXPECT_EQ(store->Entries().size(), 2u);
}

// A memory store that counts its writes and transactions, and can refuse the next transaction.
class CountingStore final : public PreferenceStore {
public:
    // Counted before the inner store is asked, so a write inside a transaction that is later
    // undone still counts.
    bool SetText(std::string_view name, std::string_view value) override {
        ++writes;
        return inner.SetText(name, value);
    }
    std::optional<std::string> Find(std::string_view name) override { return inner.Find(name); }
    bool Has(std::string_view name) override { return inner.Has(name); }
    bool Delete(std::string_view name) override { return inner.Delete(name); }
    bool DeleteAll() override { return inner.DeleteAll(); }
    bool Save() override { return inner.Save(); }
    std::vector<PreferenceEntry> Entries() override { return inner.Entries(); }
    // The refusal holds for one transaction, because `exchange` clears the flag as it reads it.
    // The body still runs, inside an inner transaction that ends with false, so its writes are
    // made and counted and then undone, and the caller is told that nothing lasted.
    bool WriteTogether(const std::function<bool()>& body) override {
        ++transactions;
        if (std::exchange(refuseNext, false)) {
            inner.WriteTogether([&] {
                body();
                return false;  // nothing lasts
            });
            return false;
        }
        return inner.WriteTogether(body);
    }

    MemoryPreferenceStore inner;
    int writes = 0;
    int transactions = 0;
    bool refuseNext = false;
};

// A save costs a pass through the cipher per key, and the game saves on every loss of focus and at its
// end: only what the store does not hold yet is written, unless the store may have changed since.
TEST_F(SavedGameTest, SaveGameWritesOnlyWhatTheStoreDoesNotHoldYet) {
    auto owned = std::make_unique<CountingStore>();
    // The reference stays good after the move below, since only the ownership changes hands; it is
    // usable for as long as this store is the installed one.
    CountingStore& counting = *owned;
    store = nullptr;
    PreferencePlatform::Install(std::move(owned), test::kDeviceId);
    SPlayerPrefs::SetInt("Puzzle_0", 1);
    SavedGame& game = SavedGame::Shared();
    game.LoadGame(4);
    // Gives the writes and transactions made since its previous call and then starts counting
    // afresh; `mutable` lets it update its own `last`. A bare `since()` throws away whatever the
    // lines before it cost, so that the next call measures the save alone.
    auto since = [&counting, last = std::pair{counting.writes, counting.transactions}]() mutable {
        const std::pair now{counting.writes, counting.transactions};
        const std::pair made{now.first - last.first, now.second - last.second};
        last = now;
        return made;
    };
    since();
    game.SaveGame();
    EXPECT_EQ(since(), std::pair(0, 0)) << "puzzle 0 was read solved: nothing to write, no transaction";

    game.SetCompletePuzzle(2);
    game.SaveGame();
    EXPECT_EQ(since(), std::pair(1, 1)) << "only the newly solved puzzle";
    game.SaveGame();
    EXPECT_EQ(since(), std::pair(0, 0)) << "written already";

    // Any change of the store through the facade: every solved puzzle again, as before.
    SPlayerPrefs::DeleteKey("Puzzle_0");
    since();
    game.SaveGame();
    // Puzzles 0 and 2 are both written although only the key of 0 was deleted: after a change made
    // outside `SaveGame`, no entry is assumed to be still there. One transaction holds both
    // writes.
    EXPECT_EQ(since(), std::pair(2, 1));
    EXPECT_EQ(SPlayerPrefs::GetInt("Puzzle_0"), 1) << "the deleted key is written back";

    // A transaction that did not last leaves nothing known: the next save writes everything.
    game.SetCompletePuzzle(3);
    counting.refuseNext = true;
    since();
    game.SaveGame();
    // Only puzzle 3 was new, so the refused transaction made one write, which was then undone.
    EXPECT_EQ(since(), std::pair(1, 1));
    EXPECT_FALSE(SPlayerPrefs::HasKey("Puzzle_3"));
    game.SaveGame();
    // Puzzles 0, 2 and 3. The refused save may not leave 3 marked as held by the store, or its
    // progress would be missing from every later save.
    EXPECT_EQ(since(), std::pair(3, 1));
    EXPECT_EQ(SPlayerPrefs::GetInt("Puzzle_3"), 1);

    // Another store installed: everything is written into it.
    PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), test::kDeviceId);
    // `counting` belonged to the replaced store, so from here on the result is read through the
    // facade and no longer with `since()`.
    game.SaveGame();
    for (const char* key : {"Puzzle_0", "Puzzle_2", "Puzzle_3"})
        EXPECT_EQ(SPlayerPrefs::GetInt(key), 1) << key;
    EXPECT_FALSE(SPlayerPrefs::HasKey("Puzzle_1"));
}

TEST_F(SavedGameTest, LoadingTwiceDoesNotShiftPuzzleNumbers) {
    SPlayerPrefs::SetInt("Puzzle_0", 1);
    SavedGame& game = SavedGame::Shared();
    game.LoadGame(2);
    // The second load has to replace the flags and not add to them. Added, the flag of puzzle 0
    // would appear again as number 2, the count would be 2, and the save would write a "Puzzle_2"
    // that was never solved.
    game.LoadGame(2);
    EXPECT_EQ(game.GetCountCompletePuzzle(), 1);
    game.SaveGame();
    EXPECT_FALSE(SPlayerPrefs::HasKey("Puzzle_2"));
}

TEST_F(SavedGameTest, TutorialIsPlayedOnceAnyNonZeroValueIsStored) {
    struct Case {
        std::optional<std::int32_t> stored;
        bool toPlay;
    };
    // The case without a stored value comes first on purpose: `store->DeleteAll()` goes round the
    // facade, so a flag kept from an earlier case could still be returned. The other cases write
    // through `SetInt`, which makes the flag be read again.
    const Case cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        store->DeleteAll();
        if (c.stored) SPlayerPrefs::SetInt("Tutorial", *c.stored);
        EXPECT_EQ(SavedGame::Shared().GetTutorial(), c.toPlay) << c.stored.value_or(-99);
    }
    store->DeleteAll();
    SavedGame::Shared().SetTutorial();
    EXPECT_EQ(SPlayerPrefs::GetInt("Tutorial", 0), 1);
    EXPECT_FALSE(SavedGame::Shared().GetTutorial());
}

// The flag is kept in memory once read; each way the store can change under the game must still show.
TEST_F(SavedGameTest, TutorialFlagIsKeptInMemoryAndFollowsEveryChangeOfTheStore) {
    struct Case {
        const char* what;
        std::int32_t before;  // stored before the first read
        // A plain function pointer, so the lambdas below can capture nothing and reach the store
        // and the game through their shared objects.
        void (*change)();
        bool toPlay;  // after the change
    };
    const Case cases[] = {
        {"set through the facade", 0, [] { SPlayerPrefs::SetInt("Tutorial", 1); }, false},
        {"set by the saved game", 0, [] { SavedGame::Shared().SetTutorial(); }, false},
        {"key deleted", 1, [] { SPlayerPrefs::DeleteKey("Tutorial"); }, true},
        {"store emptied", 1, [] { SPlayerPrefs::DeleteAll(); }, true},
        {"another store installed",
         1,
         [] { PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), test::kDeviceId); },
         true},
    };
    for (const auto& c : cases) {
        // The singletons are not reset between cases, so one `SavedGame` lives through the whole
        // loop and has to notice each newly installed store.
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), test::kDeviceId);
        SPlayerPrefs::SetInt("Tutorial", c.before);
        // This read is part of the setup as well as a check: it puts the flag into memory, and
        // without it the change below would not be tested against a kept value.
        ASSERT_EQ(SavedGame::Shared().GetTutorial(), c.before == 0) << c.what;
        c.change();
        EXPECT_EQ(SavedGame::Shared().GetTutorial(), c.toPlay) << c.what;
    }

    // Read from memory: an entry changed behind the facade's back (which the game never does) is not seen
    // until the next write through it.
    store = nullptr;
    auto owned = std::make_unique<MemoryPreferenceStore>();
    MemoryPreferenceStore* raw = owned.get();
    PreferencePlatform::Install(std::move(owned), test::kDeviceId);
    SPlayerPrefs::SetInt("Tutorial", 1);
    // Keeps the enciphered name and value of "Tutorial" = 1, so that exactly this entry can be put
    // back later without going through the facade.
    const auto played = raw->Entries();
    ASSERT_EQ(played.size(), 1u);
    SPlayerPrefs::DeleteKey("Tutorial");
    // Reads the flag as still to play after the key was deleted; this is the kept value that the
    // direct write below must leave in place.
    ASSERT_TRUE(SavedGame::Shared().GetTutorial());
    raw->SetText(played.front().name, played.front().value);
    EXPECT_TRUE(SavedGame::Shared().GetTutorial()) << "read the store again";
    // A write to an unrelated key is enough: any write through the facade makes the kept flag
    // doubtful, not only one to "Tutorial". The next read then finds the entry put back above.
    SPlayerPrefs::SetInt("Style", 1);
    EXPECT_FALSE(SavedGame::Shared().GetTutorial());
}

TEST_F(SavedGameTest, StyleReadsNonZeroAsNightAndSwitchesAtOnce) {
    struct Case {
        std::optional<std::int32_t> stored;
        std::int32_t style;
        std::int32_t afterSwitch;
    };
    const Case cases[] = {
        {std::nullopt, 0, 1}, {0, 0, 1}, {1, 1, 0}, {5, 1, 0}, {-1, 1, 0},
    };
    SavedGame& game = SavedGame::Shared();
    for (const auto& c : cases) {
        store->DeleteAll();
        if (c.stored) SPlayerPrefs::SetInt("Style", *c.stored);
        EXPECT_EQ(game.GetStyle(), c.style);
        game.SetStyle();
        // The switch works on the style as read, 0 or 1, and not on the raw number: a stored 5
        // reads as 1 and becomes 0. The default of -9 would show if nothing had been written.
        EXPECT_EQ(SPlayerPrefs::GetInt("Style", -9), c.afterSwitch);
        EXPECT_EQ(game.GetStyle(), c.afterSwitch);
    }
    store->DeleteAll();
    game.SetStyle();
    game.SetStyle();
    EXPECT_EQ(game.GetStyle(), 0);
}

TEST_F(SavedGameTest, ScrollPositionIsCutTowardZero) {
    struct Case {
        float position;
        std::int32_t stored;
    };
    const Case cases[] = {
        {123.9f, 123},
        {-45.6f, -45},
        {0.99f, 0},
        {-0.99f, 0},
        {2000000000.0f, 2000000000},
        {3e9f, std::numeric_limits<std::int32_t>::max()},
        {-3e9f, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    SavedGame& game = SavedGame::Shared();
    // Cutting toward zero turns -0.99 into 0, where rounding down would give -1. Values outside
    // the 32-bit range stop at its ends and NaN becomes 0, since converting such floats to an
    // integer directly is undefined in C++.
    for (const auto& c : cases) {
        game.SaveScrollViewPos(c.position);
        EXPECT_EQ(SPlayerPrefs::GetInt("ScrollViewPosY", -1), c.stored) << c.position;
        // The expected value goes through the same conversion to float, because the highest 32-bit
        // integer has no exact float and becomes 2147483648.
        EXPECT_EQ(game.GetScrollViewPosY(), static_cast<float>(c.stored)) << c.position;
    }
    game.SaveScrollViewPos(-45.6f);
    EXPECT_EQ(game.GetScrollViewPosY(), -45.0f);
}

// Runs of the game on the real store file: a restart drops every singleton and opens the file again.
class SavedGameRestart : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    // Lets go of the store before `folder` is destroyed together with the fixture, so the file is
    // not still in use at that moment.
    void TearDown() override { Singletons::ResetAll(); }
    // The reset has to come first: it drops both the progress in memory and the open store, so
    // what `LoadGame` finds afterwards can only come from the file. Calling it again within a test
    // acts as a restart, because `folder` stays the same.
    void Start() {
        Singletons::ResetAll();
        ASSERT_TRUE(PreferencePlatform::InstallUserStore(folder.Path(), test::kDeviceId).lasting);
        SavedGame::Shared().LoadGame(4);
    }
    test::TempFolder folder;
};

TEST_F(SavedGameRestart, SolvedPuzzleIsLostWithoutAPauseAndKeptWithOne) {
    SavedGame::Shared().SetCompletePuzzle(2);
    Start();  // killed or quit without losing focus first
    EXPECT_FALSE(SavedGame::Shared().GetCompletePuzzle(2));

    // Solved a second time because the restart loaded the flags from the file, where the first
    // solution never arrived.
    SavedGame::Shared().SetCompletePuzzle(2);
    SavedGame::Shared().SaveGame();  // the flow does this on losing focus or pausing
    Start();
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(2));
    EXPECT_EQ(SavedGame::Shared().GetCountCompletePuzzle(), 1);
}

TEST_F(SavedGameRestart, SettingsAreWrittenAtOnce) {
    SavedGame::Shared().SetTutorial();
    SavedGame::Shared().SetStyle();
    SavedGame::Shared().SaveScrollViewPos(-310.5f);
    // No `SaveGame` comes before this restart, so the three values below can have reached the file
    // only through their own setters. The scroll position returns as -310, cut toward zero when it
    // was stored.
    Start();
    EXPECT_FALSE(SavedGame::Shared().GetTutorial());
    EXPECT_EQ(SavedGame::Shared().GetStyle(), 1);
    EXPECT_EQ(SavedGame::Shared().GetScrollViewPosY(), -310.0f);
}

}  // namespace
}  // namespace ts
