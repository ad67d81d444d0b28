// Templates: a JSON object tree instantiated from a scene entry (with changes) or by game code through
// Resources; each instance's references point into that instance.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "scene/SceneTestKit.h"
#include "store/TempFolder.h"

namespace ts::test {
namespace {

// A tile: the root's Probe aims at its own icon, the icon's Partner at the root's Probe.
constexpr const char* kTile = R"({"name": "Tile", "position": [5, 0, 0], "components": [
    {"kind": "Probe", "Count": 1, "Label": "tile", "Target": "Icon"}],
  "children": [
    {"name": "Icon", "components": [{"kind": "Partner", "_Probe": "", "Number": 10}]},
    {"name": "Lock"}]})";

// Loads small JSON templates and checks the object trees they produce: where references point,
// which settings an entry changes, when components wake and how faults are reported. The same tile
// text is used along two routes. This fixture serves it from memory to LoadSceneText and
// LoadJsonTemplate, while the later one writes it to a temporary folder and goes through the
// shared Resources. On the second route the root folder and the JSON loader must be set before a
// template is asked for.
class Templates : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        files.files["UI/Tile"] = kTile;
    }
    void Load(std::string_view text) {
        const auto error = LoadSceneText(scene, text, "test.json", *registry, files.View());
        ASSERT_FALSE(error) << error->Text();
    }
    Scene scene;
};

// Two instances of one template sit side by side under Menu, the first with only a new name and
// the second with each kind of change, so a change that leaked into the template or its neighbour
// would show on the first.
TEST_F(Templates, InstancesTakeTheEntrysChangesAndReferToTheirOwnObjects) {
    Load(R"({"objects": [
        {"name": "Menu", "components": [{"kind": "Partner"}], "children": [
            {"template": "UI/Tile", "name": "Tile 1"},
            {"template": "UI/Tile", "name": "Tile 2", "position": [0, -3, 0], "active": true,
             "set": {"Probe": {"Count": 2, "_Partner": "Menu"}},
             "overrides": {"Lock": {"active": false},
                           "Icon": {"scale": [2, 2, 2], "set": {"Partner": {"Number": 20}}}},
             "components": [{"kind": "Partner", "Number": 99}],
             "children": [{"name": "Badge"}]}]}]})");

    SceneObject* first = scene.Find("Menu/Tile 1");
    SceneObject* second = scene.Find("Menu/Tile 2");
    ASSERT_TRUE(first && second);

    // The unchanged instance is the template as written.
    const auto& plain = *first->GetComponent<Probe>();
    EXPECT_EQ(plain.Count, 1);
    EXPECT_EQ(first->GetTransform().LocalPosition(), Vec3(5, 0, 0));
    // The template says only "Icon"; the path is followed from the instance's root, which gives
    // Menu/Tile 1/Icon here and Menu/Tile 2/Icon for the second tile.
    EXPECT_EQ(plain.Target.Get(), scene.Find("Menu/Tile 1/Icon"));
    // Comparing addresses proves that the icon refers back to this tile's Probe and not to an
    // equal one in the other tile.
    EXPECT_EQ(scene.Find("Menu/Tile 1/Icon")->GetComponent<Partner>()->probe.Get(), &plain);
    EXPECT_TRUE(scene.Find("Menu/Tile 1/Lock")->ActiveSelf());

    // The changed one: placement, settings by kind, descendants by path, additions.
    const auto& changed = *second->GetComponent<Probe>();
    EXPECT_EQ(second->GetTransform().LocalPosition(), Vec3(0, -3, 0));
    // The template's 1 is replaced by the entry's 2, while Label, which the entry leaves out,
    // keeps its value.
    EXPECT_EQ(changed.Count, 2);
    EXPECT_EQ(changed.Label, "tile") << "settings the entry does not change stay as the template has them";
    EXPECT_EQ(changed.Target.Get(), scene.Find("Menu/Tile 2/Icon")) << "its own icon, not the first tile's";
    // The file a path is written in decides where it starts: "Menu" comes from the scene entry and
    // is looked up from the scene, though it is set on a component that the template made.
    EXPECT_EQ(changed.partner.Get(), scene.Find("Menu")->GetComponent<Partner>())
        << "a path written in the scene file is a scene path";
    // Keys under "overrides" are paths from the instance's root, so "Lock" reaches Menu/Tile
    // 2/Lock and leaves the first tile's lock active.
    EXPECT_FALSE(scene.Find("Menu/Tile 2/Lock")->ActiveSelf());
    EXPECT_EQ(scene.Find("Menu/Tile 2/Icon")->GetTransform().LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(scene.Find("Menu/Tile 2/Icon")->GetComponent<Partner>()->Number, 20);
    // The entry's "components" add to the template's list: the template's Probe is still there and
    // the new Partner follows at index 1. The entry's Badge likewise joins Icon and Lock instead
    // of replacing them.
    ASSERT_EQ(second->ComponentCount(), 2u);
    EXPECT_EQ(dynamic_cast<Partner&>(second->ComponentAt(1)).Number, 99);
    EXPECT_NE(scene.Find("Menu/Tile 2/Badge"), nullptr);
}

TEST_F(Templates, TemplatesMayIncludeTemplates) {
    // "Left" is written in the row, outside the tile it is set on, so it is looked up from the
    // row. Looked up from the Right tile it would find nothing, since a tile holds only Icon and
    // Lock.
    files.files["UI/Row"] = R"({"name": "Row", "children": [
        {"template": "UI/Tile", "name": "Left"},
        {"template": "UI/Tile", "name": "Right", "set": {"Probe": {"Target": "Left"}}}]})";
    // The entry gives no name, so the object takes the template's own, and the lookups below begin
    // with "Row".
    Load(R"({"objects": [{"template": "UI/Row"}]})");
    const auto& right = *scene.Find("Row/Right")->GetComponent<Probe>();
    EXPECT_EQ(right.Target.Get(), scene.Find("Row/Left")) << "the row's paths are relative to the row";
}

TEST_F(Templates, TemplatesLoadedByGameCodeWakeAtOnceUnderAnActiveParent) {
    auto loaded = LoadJsonTemplate("UI/Tile", registry, files.View());
    ASSERT_TRUE(loaded.loaded) << loaded.error->Text();
    // The template is named by the path it was loaded from, not by its root object, which is
    // called "Tile".
    EXPECT_EQ(loaded.loaded->name, "UI/Tile");
    EXPECT_TRUE(wakes.empty()) << "checking a template wakes nothing";

    SceneObject& content = scene.CreateObject("Content");
    // A frame runs before the instance is made, so the scene is already going; no frame follows,
    // so the wakes checked below must have happened inside Instantiate.
    scene.RunFrame(0.1f);
    SceneObject& tile = loaded.loaded->Instantiate(scene, &content);
    EXPECT_EQ(tile.Parent(), &content);
    // The parent wakes before its child, and the icon's entry already names Content/Tile, so
    // references are set before the components wake.
    EXPECT_EQ(wakes,
              (std::vector<std::string>{"Content/Tile.Probe -", "Content/Tile/Icon.Partner Content/Tile"}));
    EXPECT_EQ(tile.GetComponent<Probe>()->Target.Get(), tile.Find("Icon"));

    SceneObject& again = loaded.loaded->Instantiate(scene, &content);
    EXPECT_NE(&again, &tile);
    // Both instances are called Tile under the same parent, so the icon is looked up from the
    // instance itself and not by a scene path, which would fit either.
    EXPECT_EQ(again.GetComponent<Probe>()->Target.Get(), again.Find("Icon"));
}

TEST_F(Templates, ATemplateWithAFaultDoesNotLoad) {
    files.files["UI/Bad"] = R"({"name": "Bad", "components": [{"kind": "Probe", "Target": "Nowhere"}]})";
    const auto loaded = LoadJsonTemplate("UI/Bad", registry, files.View());
    EXPECT_FALSE(loaded.loaded);
    ASSERT_TRUE(loaded.error);
    // The text gives the file, the place in its JSON and the reason; /components/0/Target is the
    // Target of the root's first component. The fault appears at load, before an instance is made.
    EXPECT_EQ(loaded.error->Text(),
              "mem/UI/Bad.json: /components/0/Target: the path 'Nowhere' names no object of the template");
}

// Through Resources, as the game loads them: assets/UI/Tile.json by path.
class ResourceTemplates : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Singletons::ResetAll();
        // The folder must exist first, because opening an ofstream does not create directories.
        std::filesystem::create_directories(folder / "UI");
        // The unnamed stream closes at the end of the statement, so the text is on disk before it
        // is read.
        std::ofstream(folder / "UI" / "Tile.json") << kTile;
        std::ofstream(folder / "UI" / "Bad.json") << R"({"name": "Bad", "components": [{"kind": "Nope"}]})";
        Resources::Shared().SetRoot(folder.Path());
        RegisterJsonTemplates(Resources::Shared(), registry);
    }
    void TearDown() override {
        // The shared Resources is reset while the temporary folder its root points to still
        // exists, since members are destroyed only after TearDown.
        Singletons::ResetAll();
        SceneFixture::TearDown();
    }
    TempFolder folder;
};

TEST_F(ResourceTemplates, LoadByPathAndFaultyOnesGiveNothing) {
    auto tile = Resources::Shared().LoadTemplate("UI/Tile");
    ASSERT_TRUE(tile);
    Scene scene;
    SceneObject& made = tile->Instantiate(scene);
    EXPECT_EQ(made.Name(), "Tile");
    EXPECT_EQ(made.GetComponent<Probe>()->Target.Get(), made.Find("Icon"));
    // A faulty template and an absent one both give null here, so the caller learns no reason;
    // LoadJsonTemplate and LoadScene report one.
    EXPECT_EQ(Resources::Shared().LoadTemplate("UI/Bad"), nullptr);
    EXPECT_EQ(Resources::Shared().LoadTemplate("UI/Absent"), nullptr);
}

TEST_F(ResourceTemplates, SceneFilesComeFromTheAssetsFolder) {
    std::filesystem::create_directories(folder / "Scenes");
    std::ofstream(folder / "Scenes" / "small.json")
        << R"({"objects": [{"template": "UI/Tile", "name": "T"}]})";
    Scene scene;
    const auto error = LoadScene(scene, "small", *registry, SceneAssets::FromResources());
    ASSERT_FALSE(error) << error->Text();
    EXPECT_NE(scene.Find("T/Icon"), nullptr);

    std::ofstream(folder / "Scenes" / "bad.json") << R"({"objects": [{"template": "UI/Bad"}]})";
    Scene other;
    const auto bad = LoadScene(other, "bad", *registry, SceneAssets::FromResources());
    ASSERT_TRUE(bad);
    // The error names the template's file, where the fault lies, and its message adds the scene
    // file and /objects/0, the entry that asked for the template.
    EXPECT_EQ(bad->file, (folder / "UI" / "Bad.json").string());
    EXPECT_NE(bad->message.find((folder / "Scenes" / "bad.json").string() + " /objects/0"), std::string::npos)
        << bad->Text();
    EXPECT_TRUE(LoadScene(other, "../escape", *registry, SceneAssets::FromResources()))
        << "a scene name cannot leave the assets folder";
}

}  // namespace
}  // namespace ts::test
