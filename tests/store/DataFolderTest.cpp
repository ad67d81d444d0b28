/*
 * Checks which folder the game's data goes in and how that folder is made. The choice is tested on
 * plain strings, then on the running process's own environment, which must yield a folder. The
 * last test makes folders on disk and reads their modes back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/backend/desktop/store/DataFolder.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

TEST(DataFolder, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<std::filesystem::path> folder;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg/turnshard"},
        {nullptr, "/home/u", "/home/u/.local/share/turnshard"},
        {"", "/home/u", "/home/u/.local/share/turnshard"},              // empty counts as unset
        {"relative/dir", "/home/u", "/home/u/.local/share/turnshard"},  // relative is ignored
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative-home", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserDataFolderFrom(c.xdg, c.home), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(DataFolder, UserFolderEndsInTheGamesName) {
    const auto folder = UserDataFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->filename(), "turnshard");
    EXPECT_TRUE(folder->is_absolute());
}

TEST(DataFolder, MadeFoldersAreThisUsersOnlyAndExistingOnesKeepTheirModes) {
    // The umask belongs to the whole process, so it is restored before the first assertion that
    // can return early. Under 022 an ordinary mkdir gives 0755, so the 0700 expected below cannot
    // come from the mask.
    const mode_t oldMask = umask(022);
    test::TempFolder root;
    std::filesystem::permissions(root.Path(), std::filesystem::perms(0755));
    const bool made = CreatePrivateFolder(root / "xdg" / "turnshard");
    umask(oldMask);
    ASSERT_TRUE(made);
    const auto mode = [](const std::filesystem::path& folder) {
        struct stat info {};
        stat(folder.c_str(), &info);
        // Drops the file type bits: a folder's 040700 becomes 0700.
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(root / "xdg"), 0700u);
    EXPECT_EQ(mode(root / "xdg" / "turnshard"), 0700u);
    EXPECT_EQ(mode(root.Path()), 0755u);
    EXPECT_TRUE(CreatePrivateFolder(root / "xdg" / "turnshard"));  // already there

    // The temporary stream closes at the semicolon, so a regular file already blocks the path when
    // the next line runs.
    std::ofstream(root / "file") << "x";
    EXPECT_FALSE(CreatePrivateFolder(root / "file" / "turnshard"));
}

}  // namespace
}  // namespace ts
