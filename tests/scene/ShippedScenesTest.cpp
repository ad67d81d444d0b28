// Every scene the game ships loads with the game's component kinds, and dumps back to itself.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameComponents.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneLoader.h"

namespace ts {
namespace {

class ShippedScenes : public ::testing::Test {
protected:
    void SetUp() override {
        Singletons::ResetAll();
        Resources::Shared().SetRoot(assets);
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(Resources::Shared(), registry);
    }
    void TearDown() override { Singletons::ResetAll(); }

    const std::filesystem::path assets = std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets";
    std::shared_ptr<ComponentRegistry> registry = std::make_shared<ComponentRegistry>();
};

TEST_F(ShippedScenes, EveryOneLoadsAndDumpsBackToItself) {
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "Scenes")) {
        if (entry.path().extension() != ".json") continue;
        ++scenes;
        const std::string name = entry.path().stem().string();
        Scene scene;
        const auto error = LoadScene(scene, name, *registry, SceneAssets::FromResources());
        ASSERT_FALSE(error) << error->Text();

        // As the file gives it, before the first frame: from then on the game makes objects of its
        // own (the tutorial's body, the menu's tiles) that no scene file holds.
        const std::string dump = DumpScene(scene);
        Scene again;
        ASSERT_FALSE(LoadSceneText(again, dump, name + " dump", *registry, SceneAssets::FromResources()));
        EXPECT_EQ(DumpScene(again), dump) << name;
    }
    EXPECT_GE(scenes, 1);
}

TEST_F(ShippedScenes, EveryRegisteredKindIsMadeUnderItsOwnName) {
    Scene scene;
    SceneObject& holder = scene.CreateObject("Holder");
    for (const auto& kind : registry->Kinds()) {
        Component* made = registry->Create(kind, holder);
        ASSERT_NE(made, nullptr) << kind;
        EXPECT_EQ(made->KindName(), kind);
    }
}

}  // namespace
}  // namespace ts
