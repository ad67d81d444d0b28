#pragma once
// What the menu tests share: the shipped menu templates and pictures, an in-memory saved game, the
// game's component kinds plus a flow stand-in that records what tiles ask of it, and a menu scene
// (an overlay canvas 1080 x 1920 at scale 1, so world units are screen pixels, or one seen by a
// camera) loaded from text. MenuTestPeer reads the menu classes' private state.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameComponents.h"
#include "flow/UIManager.h"
#include "menu/GroupScrollView.h"
#include "menu/ItemScrollView.h"
#include "menu/MainScrollView.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ts {

struct MenuTestPeer {
    static const std::vector<Ref<ItemScrollView>>& Tiles(const MainScrollView& m) { return m.itemsList; }
    static const std::vector<Ref<GroupScrollView>>& Headers(const MainScrollView& m) { return m.groupsList; }
    static float SizeItem(const MainScrollView& m) { return m.sizeItem; }
    static float SizeGroup(const MainScrollView& m) { return m.sizeGroup; }

    static int Num(const ItemScrollView& t) { return t.num; }
    static int Need(const ItemScrollView& t) { return t.group_need; }
    static bool LoadStarted(const ItemScrollView& t) { return t.textureIsLoad; }
    static bool WantsLoad(const ItemScrollView& t) { return t.textureNeedLoad; }
    static float ScreenY(ItemScrollView& t) { return t.ScreenY(); }
    static Image* Background(const ItemScrollView& t) { return t.tileBackground.Get(); }
    static Image* Background(const GroupScrollView& h) { return h.headerBackground.Get(); }
};

namespace menutest {

// The flow's two calls from tiles, in order: "start 3", "need 5". Its own start-up is left out so
// that a test sees only what the menu does.
class RecordingFlow : public UIManager {
public:
    std::vector<std::string> calls;
    void StartPuzzle(int num) override { calls.push_back("start " + std::to_string(num)); }
    void ShowPopAlertNeedCompletePuzzles(int need) override {
        calls.push_back("need " + std::to_string(need));
    }
    std::string_view KindName() const override { return "RecordingFlow"; }

protected:
    void Start() override {}
    void Update() override {}
};

inline std::filesystem::path ShippedAssets() {
    return std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets";
}

// The settings of the menu component in a scene text, without braces.
struct MenuSettings {
    int countItems = 20;
    int groupCount = 8;
    std::string groupsNeed = "[2, 5]";
    float width = 1024;     // of the scroll view
    float spaces = 0.125f;  // ColumnsSpace, LinesSpace and GroupAspect
    float edges = 0.25f;    // TopSpace and BottomSpace
    bool camera = false;
    bool menuActive = true;
};

inline std::string MenuScene(const MenuSettings& m) {
    const std::string spaces = std::to_string(m.spaces);
    const std::string edges = std::to_string(m.edges);
    std::string text = R"({"objects": [
  {"name": "EventSystem", "components": [{"kind": "EventSystem"}]},)";
    if (m.camera)
        text += R"(
  {"name": "Camera", "position": [0, 0, -10], "components": [{"kind": "Camera"}]},)";
    text += R"(
  {"name": "Flow", "components": [{"kind": "RecordingFlow"}]},
  {"name": "Canvas", "components": [{"kind": "Canvas", "referenceResolution": [1080, 1920]}],
   "children": [
    {"name": "Menu", "active": )" +
            std::string(m.menuActive ? "true" : "false") + R"(,
     "components": [
      {"kind": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
       "sizeDelta": [)" +
            std::to_string(m.width) + R"(, 1600]},
      {"kind": "RectMask"},
      {"kind": "Image", "color": [0, 0, 0, 0]},
      {"kind": "ScrollRect", "content": "Canvas/Menu/Content", "inertia": false},
      {"kind": "MainScrollView", "ContentView": "Canvas/Menu/Content", "ItemTemplate": "UI/MenuTile",
       "GroupTemplate": "UI/MenuHeader", "CountItems": )" +
            std::to_string(m.countItems) + R"(, "GroupCount": )" + std::to_string(m.groupCount) +
            R"(, "GroupsNeed": )" + m.groupsNeed + R"(, "GroupAspect": )" + spaces + R"(, "ColumnsSpace": )" +
            spaces + R"(, "LinesSpace": )" + spaces + R"(, "TopSpace": )" + edges + R"(, "BottomSpace": )" +
            edges + R"(, "_UIManager": "Flow"}],
     "children": [
      {"name": "Content", "components": [
        {"kind": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 100]}]}]}]}]})";
    return text;
}

class MenuFixture : public ::testing::Test {
protected:
    MenuFixture() {
        RegisterGameComponents(*registry);
        registry->Add<RecordingFlow>();
        Fresh();
    }
    ~MenuFixture() override {
        End();
        Singletons::ResetAll();
    }

    // A new run: fresh singletons, an empty store, an empty scene (for the rows of a table).
    void Fresh() {
        End();
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "menu-test");
        Resources::Shared().SetRoot(ShippedAssets());
        RegisterJsonTemplates(Resources::Shared(), registry);
        scene = std::make_unique<Scene>(1);
        backend = std::make_unique<HeadlessBackend>(*scene);
        backend->SetScreen(1080, 1920, 160);
    }
    void End() {
        if (scene) scene->Shutdown();
        backend.reset();
        scene.reset();
        menu = nullptr;
        flow = nullptr;
        content = nullptr;
    }

    // Loads the menu scene; a fault fails the test and gives false.
    bool Load(const MenuSettings& settings = {}) {
        const auto error =
            LoadSceneText(*scene, MenuScene(settings), "menu-test", *registry, SceneAssets::FromResources());
        EXPECT_FALSE(error) << error->Text();
        if (error) return false;
        menu = scene->FindComponent<MainScrollView>();
        flow = scene->FindComponent<RecordingFlow>();
        content = scene->Find("Canvas/Menu/Content")->GetComponent<RectTransform>();
        return menu && flow && content;
    }

    void Frame() { backend->RunFrame(1.0f / 60); }

    // Frames, with a short sleep each, until `done` or five seconds: for picture decodes on the worker.
    template <class Done>
    bool FramesUntil(Done done) {
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    ItemScrollView& Tile(std::size_t n) { return *MenuTestPeer::Tiles(*menu)[n].Get(); }
    GroupScrollView& Header(std::size_t n) { return *MenuTestPeer::Headers(*menu)[n].Get(); }

    std::shared_ptr<ComponentRegistry> registry = std::make_shared<ComponentRegistry>();
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessBackend> backend;
    MainScrollView* menu = nullptr;
    RecordingFlow* flow = nullptr;
    RectTransform* content = nullptr;
};

}  // namespace menutest
}  // namespace ts
