// The assets folder an installed game finds from its program's own file: PREFIX/bin/turnshard reads
// PREFIX/share/turnshard/assets, and a test program (which has no such folder beside it) keeps the
// build's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetsFolder.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

TEST(AssetsFolder, AnInstalledProgramFindsTheAssetsBesideItsBinFolder) {
    test::TempFolder prefix;
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(prefix / "share/turnshard/assets");
    EXPECT_EQ(InstalledAssetsFolder(prefix / "bin/turnshard"), prefix / "share/turnshard/assets");
}

TEST(AssetsFolder, NoFolderWhereThePrefixHasNoneOrTheProgramIsNoFullPath) {
    test::TempFolder prefix;
    std::filesystem::create_directories(prefix / "bin");
    EXPECT_EQ(InstalledAssetsFolder(prefix / "bin/turnshard"), std::nullopt) << "nothing installed";
    std::filesystem::create_directories(prefix / "share/turnshard");
    std::ofstream(prefix / "share/turnshard/assets") << "a file, not a folder";
    EXPECT_EQ(InstalledAssetsFolder(prefix / "bin/turnshard"), std::nullopt) << "a file of that name";
    for (const char* program : {"", "turnshard", "bin/turnshard", "/"})
        EXPECT_EQ(InstalledAssetsFolder(program), std::nullopt) << '"' << program << '"';
}

TEST(AssetsFolder, ATestProgramKeepsTheBuildsAssets) {
    EXPECT_EQ(DefaultAssetsFolder(), std::filesystem::path(TURNSHARD_ASSETS_DIR));
}

}  // namespace
}  // namespace ts
