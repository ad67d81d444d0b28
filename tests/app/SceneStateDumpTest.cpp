// --dump-scene's JSON: every object in scene order with its path, flags, world place and, where it has
// them, its rectangle, text, colour, sprite and button flag; written whole or not at all; due once at
// its frame, like a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/FrameLoop.h"
#include "app/GameComponents.h"
#include "app/SceneStateDump.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/RectTransform.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

using Json = nlohmann::json;

// The dump lists a parent before its children, and the tests pick objects by that index: 2 is
// Back, 3 Title, 5 World. A new object in the middle shifts them. The reference resolution equals
// the screen set in SetUp, so layout units are screen pixels one to one. Title is inactive with an
// active child, to tell an object's own flag from its visibility.
constexpr const char* kSmallScene = R"({"objects": [
  {"name": "Canvas", "components": [{"kind": "Canvas", "referenceResolution": [1080, 1920]}],
   "children": [
    {"name": "Panel", "components": [
       {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"kind": "Image", "color": [0.2, 0.4, 0.6, 0.8]}],
     "children": [
      {"name": "Back", "components": [
         {"kind": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
          "anchoredPosition": [40, -60], "sizeDelta": [160, 120]},
         {"kind": "Image", "sprite": "UI/Icons/back"},
         {"kind": "Button", "interactable": false}]},
      {"name": "Title", "active": false, "components": [
         {"kind": "RectTransform", "sizeDelta": [600, 100]},
         {"kind": "Text", "text": "Turnshard", "color": [1, 0.5, 0.25, 1]}],
       "children": [{"name": "Shadow"}]}]}]},
  {"name": "World", "position": [1, 2, 3], "rotation": [0, 90, 0],
   "components": [{"kind": "WorldText", "text": "Этап 1"}]}]})";

// Gives each test a freshly loaded scene that has not run a frame yet; a test runs one itself
// before it expects rectangles or a time.
class SceneStateDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the reset comes before the asset root is set, or it could undo it,
        // and the kinds are registered before the load, which looks components up by them.
        Singletons::ResetAll();
        Resources::Shared().SetRoot(std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets");
        RegisterGameComponents(registry);
        InputOf(scene).SetScreen(1080, 1920, 0);
        const auto error =
            LoadSceneText(scene, kSmallScene, "small.json", registry, SceneAssets::FromResources());
        // A fatal failure here makes GoogleTest skip the test's body, so no test indexes into a
        // scene that failed to load; TearDown still runs.
        ASSERT_FALSE(error) << error->Text();
    }
    void TearDown() override {
        // Shut down before the reset, so that shared state is still in place while the scene's
        // objects go.
        scene.Shutdown();
        Singletons::ResetAll();
    }

    // Declared before the scene and so destroyed after it.
    ComponentRegistry registry;
    Scene scene{1};
    test::TempFolder folder;
};

TEST_F(SceneStateDumpTest, TellsEachObjectsPathFlagsPlaceRectangleTextColourSpriteAndButton) {
    // 0.25 is exact in binary, so the time can be compared with == below.
    scene.RunFrame(0.25f);
    const std::string text = DumpSceneState(scene);
    // 8 is one line for the head, six for the objects and one for the end.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8) << "the head, one line per object, the end";
    const Json dump = Json::parse(text);
    EXPECT_EQ(dump["time"], 0.25);
    EXPECT_EQ(dump["screen"], Json({1080, 1920}));

    const Json& objects = dump["objects"];
    std::vector<std::string> paths;
    for (const Json& o : objects) paths.push_back(o["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"Canvas", "Canvas/Panel", "Canvas/Panel/Back",
                                               "Canvas/Panel/Title", "Canvas/Panel/Title/Shadow", "World"}));

    const Json& canvas = objects[0];
    EXPECT_EQ(canvas["components"], Json({"Canvas"}));
    EXPECT_FALSE(canvas.contains("rect") || canvas.contains("color") || canvas.contains("text"));

    const Json& panel = objects[1];
    EXPECT_EQ(panel["rect"], Json({0, 0, 1080, 1920}));
    // 0.2f widened to double would print as 0.20000000298, so this holds only if the dump writes
    // the short form of the float.
    EXPECT_EQ(panel["color"], Json::parse("[0.2, 0.4, 0.6, 0.8]")) << "floats as the designer wrote them";
    // The key is present and null. A const Json must not be indexed with a missing key, which is
    // why absent ones are tested with contains.
    EXPECT_EQ(panel["sprite"], nullptr) << "an image without a picture";
    EXPECT_FALSE(panel.contains("interactable"));

    const Json& back = objects[2];
    EXPECT_EQ(back["components"], Json({"RectTransform", "Image", "Button"}));
    // The anchor and pivot are the top-left corner: the top edge is at 1920 - 60 = 1860, and the
    // height of 120 puts the bottom at 1740.
    EXPECT_EQ(back["rect"], Json({40, 1920 - 60 - 120, 160, 120})) << "screen pixels from the bottom-left";
    EXPECT_EQ(back["sprite"], "UI/Icons/back");
    EXPECT_EQ(back["interactable"], false);
    EXPECT_EQ(back["color"], Json({1, 1, 1, 1})) << "the image's own colour, not the disabled tint";
    EXPECT_EQ(back["active"], true);
    EXPECT_EQ(back["visible"], true);

    const Json& title = objects[3];
    EXPECT_EQ(title["active"], false);
    EXPECT_EQ(title["visible"], false);
    EXPECT_EQ(title["text"], "Turnshard");
    EXPECT_EQ(title["color"], Json({1, 0.5, 0.25, 1}));
    const Json& shadow = objects[4];
    EXPECT_EQ(shadow["active"], true) << "its own flag";
    EXPECT_EQ(shadow["visible"], false) << "under an inactive parent";
    EXPECT_EQ(shadow["components"], Json::array());

    const Json& world = objects[5];
    EXPECT_EQ(world["text"], "Этап 1");
    EXPECT_EQ(world["position"], Json({1, 2, 3}));
    // Whole and fractional numbers compare by value, so 90 matches 90.0, but there is no tolerance
    // for an angle slightly off.
    EXPECT_EQ(world["euler"], Json({0, 90, 0}));
    EXPECT_FALSE(world.contains("rect")) << "a 3D label has no layout rectangle";
}

TEST_F(SceneStateDumpTest, ReadsTheLastLayoutWithoutLayingOutAgain) {
    scene.RunFrame(1.0f / 60);
    auto* back = scene.Root(0).Find("Panel/Back")->GetComponent<RectTransform>();
    back->SetSizeDelta({200, 200});
    const Json dump = Json::parse(DumpSceneState(scene));
    // A fresh layout would give a bottom edge of 1920 - 60 - 200 = 1660 and a size of 200 by 200.
    EXPECT_EQ(dump["objects"][2]["rect"], Json({40, 1740, 160, 120})) << "the rectangle drawn last";
    // Asked after the dump, since ScreenRect takes in the new size and asking first could change
    // what the dump reads.
    EXPECT_EQ(back->ScreenRect().height, 200) << "the change was there for a layout to take";
}

TEST_F(SceneStateDumpTest, WritesTheWholeDumpOrNothing) {
    scene.RunFrame(1.0f / 60);
    const auto file = folder.Path() / "state.json";
    ASSERT_TRUE(WriteSceneState(scene, file));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), DumpSceneState(scene));
    // The partial name is the target's with ".partial" added; a finished write must not leave it
    // beside the file.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "state.json.partial"));

    // A missing parent folder is a failure; it is not created.
    EXPECT_FALSE(WriteSceneState(scene, folder.Path() / "no such folder" / "state.json"));
    std::filesystem::create_directory(folder.Path() / "taken");
    EXPECT_FALSE(WriteSceneState(scene, folder.Path() / "taken")) << "a folder is in the way";
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "taken.partial")) << "nothing left behind";
}

TEST_F(SceneStateDumpTest, DumpsFallDueOnceAtTheirFrameAndTheLoopTellsWhatWasMissedOrUnwritten) {
    const auto early = folder.Path() / "early.json";
    const auto mid = folder.Path() / "mid.json";
    const auto nowhere = folder.Path() / "missing" / "x.json";
    // Frames of 0.1 s end at about 0.1, 0.2, 0.3, 0.4 and 0.5. The dumps are listed out of time
    // order on purpose of coverage: 0.25 stands before 0, and each must still fall due at its own
    // frame. The one at 9 s lies beyond quitAt.
    FrameLoop loop(
        scene, {.quitAt = 0.5,
                .sceneDumps = {{0.25, mid}, {0, early}, {0.3, nowhere}, {9, folder.Path() / "late.json"}}});
    while (!loop.Finished()) loop.RunFrame(0.1f, {});
    std::ifstream inEarly(early), inMid(mid);
    const Json first = Json::parse(inEarly), second = Json::parse(inMid);
    // Compared as floats because the time is a sum of 0.1f steps and not exactly 0.1 or 0.3.
    EXPECT_FLOAT_EQ(first["time"].get<double>(), 0.1) << "the first frame";
    EXPECT_FLOAT_EQ(second["time"].get<double>(), 0.3) << "the first frame at or after 0.25 s";
    // A dump that fell due but couldn't be written is told apart from one whose time never came:
    // the first is listed here, the second under the missed ones.
    EXPECT_EQ(loop.UnwrittenSceneDumps(), std::vector<std::filesystem::path>{nowhere});
    ASSERT_EQ(loop.MissedSceneDumps().size(), 1u);
    EXPECT_EQ(loop.MissedSceneDumps()[0].file, folder.Path() / "late.json");
}

}  // namespace
}  // namespace ts
