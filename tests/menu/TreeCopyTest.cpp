// Copies of the menu's template instances made in code are what instantiating the template gives.
#include <gtest/gtest.h>

#include <string>

#include "MenuTestKit.h"
#include "menu/TreeCopy.h"
#include "platform/scene/SceneDump.h"

namespace ts::menutest {
namespace {

using TreeCopy = MenuFixture;

// Two scenes, one instance each: from the template, and copied from another instance; their dumps
// (every object, flag, placement and setting, references as paths) are the same text.
TEST_F(TreeCopy, GivesWhatInstantiatingTheTemplateGives) {
    for (const char* path : {"UI/MenuTile", "UI/MenuHeader"}) {
        SCOPED_TRACE(path);
        const auto made = Resources::Shared().LoadTemplate(path);
        ASSERT_NE(made, nullptr);

        Scene instantiated;
        SceneObject& holderA = instantiated.CreateObject("Holder");
        made->Instantiate(instantiated, &holderA);

        Scene copied;
        SceneObject& source = made->Instantiate(copied);  // a top-level instance to copy from
        SceneObject& holderB = copied.CreateObject("Holder");
        SceneObject* copy = CopyTree(source, holderB);
        ASSERT_NE(copy, nullptr);
        source.Destroy();
        copied.RunFrame(0);
        instantiated.RunFrame(0);
        EXPECT_EQ(DumpScene(copied), DumpScene(instantiated));
    }
}

TEST_F(TreeCopy, PointsReferencesIntoTheCopyAndSharesAssets) {
    const auto made = Resources::Shared().LoadTemplate("UI/MenuTile");
    Scene local;
    SceneObject& holder = local.CreateObject("Holder");
    SceneObject& source = made->Instantiate(local, &holder);
    SceneObject* copy = CopyTree(source, holder);
    ASSERT_NE(copy, nullptr);
    const auto* from = source.GetComponent<ItemScrollView>();
    const auto* to = copy->GetComponent<ItemScrollView>();
    EXPECT_EQ(&to->imageLock->Object(), copy->Find("Lock"));
    EXPECT_EQ(&to->image->Object(), copy->Find("Picture"));
    EXPECT_NE(to->imageLock.Get(), from->imageLock.Get());
    EXPECT_EQ(to->imageLock->sprite, from->imageLock->sprite);
    EXPECT_FALSE(copy->Find("Lock")->ActiveSelf());
}

// A kind it cannot make: nothing is made, and the caller instantiates instead.
TEST_F(TreeCopy, MakesNothingForATreeWithAnotherKind) {
    Scene local;
    SceneObject& source = local.CreateObject("Tile");
    source.AddComponent<RectTransform>();
    local.CreateObject("Flow", &source).AddComponent<RecordingFlow>();
    SceneObject& holder = local.CreateObject("Holder");
    EXPECT_EQ(CopyTree(source, holder), nullptr);
    EXPECT_EQ(holder.ChildCount(), 0u);
}

}  // namespace
}  // namespace ts::menutest
