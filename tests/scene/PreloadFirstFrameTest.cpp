// What a start reads while its window opens: the menu's tile and stage header templates, held for the
// run, so that the first frame, which builds the menu's grid, reads no template file.
#include <gtest/gtest.h>

#include "app/GameHooks.h"
#include "platform/assets/Resources.h"
#include "save/SavedGame.h"
#include "scene/MainSceneKit.h"

namespace ts::scenetest {
namespace {

TEST(PreloadFirstFrame, TheMenusGridBuildsFromTemplatesReadBeforeTheFirstFrame) {
    MainScene main;
    SavedGame::Shared().SetTutorial();  // past the tutorial: the first frame shows the menu, no puzzle
    main.scene->BeginLoading();         // as a windowed start builds it: woken only after the preload
    ASSERT_TRUE(main.LoadMain(1080, 1920, 0));
    const auto held = PreloadFirstFrame(*main.scene);
    ASSERT_NE(held, nullptr);
    const int loadsBefore = Resources::Shared().Stats().templateLoads;
    EXPECT_GE(loadsBefore, 2) << "the tile and the stage header";
    main.scene->EndLoading();
    main.scene->RunFrame(1.0f / 60);
    EXPECT_EQ(Resources::Shared().Stats().templateLoads, loadsBefore)
        << "the first frame read no template file";
}

}  // namespace
}  // namespace ts::scenetest
