// Resource paths: names under the assets folder with the kind's extension added; nothing that
// could reach outside it.
#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include "platform/assets/Resources.h"

namespace ts {
namespace {

// Nothing creates these files, so Resolve gives a path whether or not the file exists; finding out
// is left to the load.
TEST(ResourcePath, GetsTheExtensionAddedUnderTheRoot) {
    Resources resources;
    resources.SetRoot("/game/assets");
    EXPECT_EQ(resources.Resolve("Objects/12", ".glb"), std::filesystem::path("/game/assets/Objects/12.glb"));
    EXPECT_EQ(resources.Resolve("Textures/0", ".png"), std::filesystem::path("/game/assets/Textures/0.png"));
    // An extension that is already there is not added twice.
    EXPECT_EQ(resources.Resolve("Textures/0.png", ".png"),
              std::filesystem::path("/game/assets/Textures/0.png"));
    EXPECT_EQ(resources.Resolve("Localization/EN", ".txt"),
              std::filesystem::path("/game/assets/Localization/EN.txt"));
    // Dots count only when they are a whole segment. "..name" and "x.." are plain names, and
    // ".txt" added to "x.." gives "x...txt".
    EXPECT_EQ(resources.Resolve("..name/x..", ".txt"), std::filesystem::path("/game/assets/..name/x...txt"));
}

TEST(ResourcePath, RefusesEverythingThatCouldLeaveTheRoot) {
    Resources resources;
    resources.SetRoot("/game/assets");
    // The last entry needs its explicit length: built from the literal alone, the string would end
    // at the zero byte and be the valid name "a".
    for (const std::string& path : std::vector<std::string>{
             "", "../x", "..", "Objects/../../x", "Objects/..", "/etc/passwd", "//x", "Objects\\12", "..\\x",
             "C:x", "a//b", "a/", "./a", "a/./b", std::string("a\0b", 3)}) {
        EXPECT_EQ(resources.Resolve(path, ".png"), std::nullopt) << '"' << path << '"';
    }
}

TEST(TextLoad, ReadsTheWholeFileAsUtf8WithoutAByteOrderMark) {
    testing::ScratchFolder folder;
    Resources resources;
    resources.SetRoot(folder.Path());
    const std::string russian = "Stage=\xD0\xAD\xD1\x82\xD0\xB0\xD0\xBF\r\nEmpty=\n";
    // Only the three mark bytes in front are dropped; the "\r\n" inside has to come back
    // unchanged.
    testing::WriteFile(folder.Path() / "Localization/RU.txt", "\xEF\xBB\xBF" + russian);
    testing::WriteFile(folder.Path() / "Localization/EN.txt", std::string("Stage=Stage\n"));
    testing::WriteFile(folder.Path() / "Localization/Blank.txt", std::string());
    EXPECT_EQ(resources.LoadText("Localization/RU"), russian);
    EXPECT_EQ(resources.LoadText("Localization/EN"), "Stage=Stage\n");
    // An empty file gives an empty string and a missing one nullopt, so a caller can tell them
    // apart.
    EXPECT_EQ(resources.LoadText("Localization/Blank"), "");
    EXPECT_EQ(resources.LoadText("Localization/DE"), std::nullopt);
}

}  // namespace
}  // namespace ts
