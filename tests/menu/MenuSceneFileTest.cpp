// Scene files that break the menu's two rules are refused when they load, naming the setting; the
// program then exits with 2.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "MenuTestKit.h"
#include "app/App.h"
#include "support/TestFiles.h"

namespace ts::menutest {
namespace {

// Runs menu scenes with good and bad stage settings through two layers: the scene loader called
// directly on text, then the whole program started on a scene file. Both walk a table and look for
// the setting's name in the error; the first also wants the place and an emptied scene, the second
// the exit code. Each row starts from reset singletons, so no row sees what an earlier one left
// there.
struct RuleCase {
    int countItems;
    int groupCount;
    const char* groupsNeed;
    const char* refused;  // the setting the message names; nullptr: the scene loads
};

// A scene needs countItems div groupCount entries: 20 div 8 = 2 refuses [2] and takes [2, 5],
// while 7 div 8 = 0 takes an empty list.
const RuleCase kRuleCases[] = {
    {20, 0, "[2, 5]", "'GroupCount' must be at least 1"},
    {20, -3, "[2, 5]", "'GroupCount' must be at least 1"},
    {20, 8, "[2]", "'GroupsNeed' must hold at least"},
    {20, 8, "[]", "'GroupsNeed' must hold at least"},
    {24, 8, "[2, 5]", "'GroupsNeed' must hold at least"},  // 24 div 8 = 3 stages after the first
    {20, 8, "[2, 5]", nullptr},
    {20, 8, "[2, 5, 9]", nullptr},  // entries beyond the stages are not used
    {7, 8, "[]", nullptr},          // one stage: no entry needed
    {0, 8, "[]", nullptr},
};

using MenuSceneFile = MenuFixture;

TEST_F(MenuSceneFile, IsRefusedWhenTheStageSettingsCannotHoldTheTiles) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(std::to_string(c.countItems) + " " + std::to_string(c.groupCount) + " " + c.groupsNeed);
        Fresh();
        // Not the fixture's Load, which fails the test on any error; here an error is what the
        // refused rows expect.
        const auto error = LoadSceneText(
            *scene,
            MenuScene({.countItems = c.countItems, .groupCount = c.groupCount, .groupsNeed = c.groupsNeed}),
            "menu-test", *registry, SceneAssets::FromResources());
        if (!c.refused) {
            EXPECT_FALSE(error) << error->Text();
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_NE(error->Text().find(c.refused), std::string::npos) << error->Text();
        // MainScrollView is the fifth component of the menu object in MenuScene, so index 4; a
        // component added ahead of it there moves this number.
        EXPECT_NE(error->Text().find("components/4/"), std::string::npos) << error->Text();  // the place
        EXPECT_EQ(scene->RootCount(), 0u);  // nothing of the file is left
    }
}

TEST(MenuProgram, ExitsWithTwoOnAMenuSceneThatBreaksTheRules) {
    struct Case {
        const char* settings;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {R"("CountItems": 20, "GroupCount": 8, "GroupsNeed": [3])", 2,
         "'GroupsNeed' must hold at least 2 entries"},
        {R"("CountItems": 20, "GroupCount": 0, "GroupsNeed": [3])", 2, "'GroupCount' must be at least 1"},
        {R"("CountItems": 20, "GroupCount": 8, "GroupsNeed": [3, 6])", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // A plain TEST has no fixture to clear the singletons, so each row does it before and
        // after its run.
        Singletons::ResetAll();
        testing::ScratchFolder folder;
        testing::WriteFile(
            folder.Path() / "assets/Scenes/menu.json",
            std::string(R"({"objects": [{"name": "Menu", "components": [{"kind": "MainScrollView", )") +
                c.settings + "}]}]}");
        AppOptions options;
        options.assetsFolder = folder.Path() / "assets";
        options.dataFolder = folder.Path() / "data";
        options.scene = "menu";
        options.headless = true;
        options.quitAt = 0.1;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunApp(options, out, err), c.code) << err.str();
        if (c.message) {
            EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
            // Position 0, not a count: the error output must begin with this prefix.
            EXPECT_EQ(err.str().find("turnshard: "), 0u) << err.str();
        }
        Singletons::ResetAll();
    }
}

}  // namespace
}  // namespace ts::menutest
