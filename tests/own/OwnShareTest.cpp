// Share on an own puzzle sends the puzzle itself beside its picture: its .turnshard file.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "flow/SharePicture.h"
#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Texture.h"
#include "platform/services/RecordingServices.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "puzzle/ExtraPuzzles.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

// Shares one own puzzle (1000) and one shipped puzzle (7) through SharePuzzlePicture and inspects
// what reached the recording share service. Both have the same small picture mounted, so the
// puzzle's number alone makes the difference. The shareFile hook stands in for the own puzzles: it
// notes each number it is asked for and answers with a fixed file.
class OwnShare : public ::testing::Test {
protected:
    void SetUp() override {
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "own-share-device");
        // Installed after the reset, and held in an optional because it can't be made before SetUp
        // runs.
        services.emplace(RecordingServices::Install(cache.Path()));
        auto picture = std::make_shared<Texture>(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255));
        Resources::Shared().Mount("Textures/1000", nullptr, picture);
        Resources::Shared().Mount("Textures/7", nullptr, picture);
        // The hook answers for whatever number it gets, so only the caller can keep a shipped
        // puzzle from gaining a file. It captures the fixture, and TearDown resets the singletons
        // while the fixture is still alive.
        ExtraPuzzleHooks::Shared().shareFile = [this](int number) -> std::optional<std::pair<std::string, std::vector<std::uint8_t>>> {
            asked.push_back(number);
            return std::make_pair(std::string("puzzle.turnshard"), file);
        };
    }
    void TearDown() override { Singletons::ResetAll(); }

    test::TempFolder cache;
    std::optional<RecordingServices> services;
    std::vector<std::uint8_t> file = {'T', 'U', 'R', 'N', 'S', 'H', 'R', 'D', 1, 0};
    std::vector<int> asked;
    std::ostringstream errors;
};

TEST_F(OwnShare, AnOwnPuzzleGoesWithItsTurnshardFile) {
    const ShareOutcome outcome = SharePuzzlePicture(1000, {1, 1, 1, 1}, {0, 0, 0, 1}, errors);
    ASSERT_TRUE(outcome.shared) << errors.str();
    ASSERT_TRUE(outcome.puzzleFile);
    EXPECT_EQ(std::filesystem::path(*outcome.puzzleFile).filename(), "puzzle.turnshard");
    ASSERT_EQ(services->share.shares.size(), 1u);
    const auto& handed = services->share.shares[0];
    ASSERT_EQ(handed.request.Files().size(), 2u);
    // The order counts: the picture goes first and the puzzle file second, and `contents` below
    // follows the same order.
    EXPECT_EQ(std::filesystem::path(handed.request.Files()[0].path).filename(), kSharedPictureFile);
    EXPECT_EQ(std::filesystem::path(handed.request.Files()[1].path).filename(), "puzzle.turnshard");
    EXPECT_EQ(handed.contents[1], file);
    EXPECT_EQ(asked, std::vector<int>{1000});
}

TEST_F(OwnShare, AShippedPuzzleSharesItsPictureAlone) {
    const ShareOutcome outcome = SharePuzzlePicture(7, {1, 1, 1, 1}, {0, 0, 0, 1}, errors);
    ASSERT_TRUE(outcome.shared) << errors.str();
    EXPECT_FALSE(outcome.puzzleFile);
    ASSERT_EQ(services->share.shares.size(), 1u);
    EXPECT_EQ(services->share.shares[0].request.Files().size(), 1u);
    // The hook would have returned a file for 7 too, so the share must leave it uncalled.
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace ts
