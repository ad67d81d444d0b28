// The own puzzles in a scene: what a solution records, under keys of their own, and the menu's stages.
#include <gtest/gtest.h>

#include <fstream>

#include "own/OwnPuzzles.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Texture.h"
#include "platform/services/Jpeg.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "puzzle/ExtraPuzzles.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

// Runs OwnPuzzles inside a real Scene, with preferences in memory and files in a temporary folder.
// The tests mostly go through the callbacks in ExtraPuzzleHooks, which are in place after Setup,
// and then look at the component's entries, the saved records and the mounted resources. Cutting
// happens in jobs, so a test must call WaitForJobs before it reads a result. Settings, hooks and
// saves are shared singletons, so they are reset on both sides of each test.
class OwnPuzzlesInScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, since everything below fills the shared objects anew.
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "own-device");
        OwnSettings::Shared().dataFolder = folder.Path();
        // A fixed date makes the day's puzzle and the streak independent of the clock.
        OwnSettings::Shared().date = CivilDate{2027, 1, 2};
    }
    // Runs before the fixture's members are destroyed, so the scene still exists while the
    // singletons are reset.
    void TearDown() override { Singletons::ResetAll(); }

    OwnPuzzles& Make() {
        OwnPuzzles& own = scene.CreateObject("Own").AddComponent<OwnPuzzles>();
        own.Setup();
        return own;
    }

    static std::vector<std::uint8_t> Photo() {
        RgbxImage image{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 90)};
        return *EncodeJpeg(image, 90);
    }

    // Declared before the scene and so destroyed after it: the folder outlasts the components that
    // were given its path.
    test::TempFolder folder;
    Scene scene{1};
};

TEST_F(OwnPuzzlesInScene, UnusedItOffersTheDaysTileAndThePlusTileAndTouchesNoKey) {
    OwnPuzzles& own = Make();
    // Calling an empty std::function throws, so the hook is checked before it is used.
    ASSERT_TRUE(ExtraPuzzleHooks::Shared().menuStages);
    const auto stages = ExtraPuzzleHooks::Shared().menuStages();
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].tiles, std::vector<int>{kDayPuzzleNumber});
    EXPECT_EQ(stages[1].tiles, std::vector<int>{kPlusTile});
    EXPECT_EQ(stages[1].progress, "0");
    EXPECT_EQ(own.MenuStages().size(), 2u);
    EXPECT_FALSE(ExtraPuzzleHooks::Shared().showsPicture(kDayPuzzleNumber));  // unsolved: a question mark
    EXPECT_TRUE(ExtraPuzzleHooks::Shared().showsPicture(kPlusTile));
    // Building the menu may read these records but must not create them, so a player who never
    // uses the feature keeps an unchanged store.
    EXPECT_FALSE(SPlayerPrefs::HasKey("OwnMenu"));
    EXPECT_FALSE(SPlayerPrefs::HasKey("DayStreak"));
}

TEST_F(OwnPuzzlesInScene, ThePlusTileOpensThePlatformsPickerWhereThereIsOne) {
    OwnPuzzles& own = Make();
    int picked = 0;
    OwnSettings::Shared().pickFile = [&picked] { ++picked; };
    ExtraPuzzleHooks::Shared().press(kPlusTile);
    // The callback refers to the local `picked`, so it is removed before that variable goes out of
    // scope.
    OwnSettings::Shared().pickFile = nullptr;
    EXPECT_EQ(picked, 1);
    EXPECT_TRUE(own.LastRefusal().empty());
}

TEST_F(OwnPuzzlesInScene, SolvingTheDaysPuzzleOrAnOwnOneKeepsItBesideTheSavedGame) {
    OwnPuzzles& own = Make();
    OwnSettings::Shared().pieces = 16;
    const auto file = folder / "photo.jpg";
    const auto photo = Photo();
    // The unnamed stream closes at the end of this statement, so the whole photo is on disk before
    // AddFile reads it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
    own.AddFile(file, false);
    own.WaitForJobs();
    ASSERT_EQ(own.Entries().size(), 1u) << own.LastRefusal();
    EXPECT_FALSE(own.OwnSolved(0));

    SavedGame::Shared().LoadGame(60);
    const auto& solved = ExtraPuzzleHooks::Shared().solved;
    ASSERT_TRUE(solved);
    // Own puzzles are numbered upwards from kFirstOwnPuzzle, so this number is entry 0.
    solved(kFirstOwnPuzzle);
    solved(kDayPuzzleNumber);
    EXPECT_TRUE(own.OwnSolved(0));
    EXPECT_TRUE(DayRecord::Solved(own.Day().day));
    // One solved day with none before it is a streak of 1.
    EXPECT_EQ(DayRecord::Streak(own.Day().day), 1);
    EXPECT_EQ(SavedGame::Shared().GetCountCompletePuzzle(), 0);  // the shipped puzzles' count stays

    const auto stages = own.MenuStages();
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].tiles, std::vector<int>{kDayPuzzleNumber});
    // The plus tile stays in front and the added puzzle follows it.
    EXPECT_EQ(stages[1].tiles, (std::vector<int>{kPlusTile, kFirstOwnPuzzle}));
    EXPECT_TRUE(ExtraPuzzleHooks::Shared().showsPicture(kDayPuzzleNumber));  // solved today: its picture
}

TEST_F(OwnPuzzlesInScene, TheDaysPuzzleIsCutFromTheDateAndMountedForThePuzzleScreen) {
    OwnPuzzles& own = Make();
    own.OpenDayPuzzle();
    own.WaitForJobs();  // cut on the maker's worker
    // The puzzle screen finds model and picture by number under these two paths, so both have to
    // be mounted.
    const auto model = Resources::Shared().LoadTemplate("Objects/" + std::to_string(kDayPuzzleNumber));
    ASSERT_TRUE(model) << own.LastRefusal();
    const auto picture = Resources::Shared().LoadTexture("Textures/" + std::to_string(kDayPuzzleNumber));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 1024);
}

}  // namespace
}  // namespace ts
