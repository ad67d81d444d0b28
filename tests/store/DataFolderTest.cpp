#include <gtest/gtest.h>

#include "platform/store/DataFolder.h"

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

}  // namespace
}  // namespace ts
