// The picture menu through the real renderer, on a phone held upright: rounded tiles with their
// pictures, question marks and locks, and a stage header, in day and night style. The frames are
// written to build/…/pictures/menu-*.png for a person to look at.
#include <chrono>
#include <string>
#include <thread>

#include "app/GameComponents.h"
#include "menu/GroupScrollView.h"
#include "menu/ItemScrollView.h"
#include "menu/MainScrollView.h"
#include "picture/ScenePicture.h"
#include "platform/assets/Resources.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "save/SavedGame.h"

namespace ts::test {
namespace {

// Draws a menu of 20 tiles, described as scene text, and compares the drawn pixels with the
// expected colours. Load builds the scene, marks puzzles 0 to 2 solved and keeps pointers to the
// menu and its content; Settle then runs frames until the solved pictures are there at full
// opacity. Only after that do the tests take tile rectangles and read pixels in them. Bytes turns
// float colours into the byte colours of a frame, and Close compares with some tolerance.
constexpr Color kDayBack{0.93f, 0.94f, 0.97f, 1};
constexpr Color kNightBack{0.07f, 0.08f, 0.12f, 1};

// The background goes into the camera's settings as decimals, with alpha fixed at 1. A stage holds
// 8 tiles, so tile 8 is the first of the second stage, for which GroupsNeed asks 4 solved puzzles.
std::string Scene(const Color& back) {
    const auto c = [](float v) { return std::to_string(v); };
    return R"({"objects": [
  {"name": "EventSystem", "components": [{"kind": "EventSystem"}]},
  {"name": "Camera", "position": [0, 0, -10], "components": [{"kind": "Camera", "backgroundColor": [)" +
           c(back.r) + ", " + c(back.g) + ", " + c(back.b) + R"(, 1]}]},
  {"name": "Canvas", "components": [{"kind": "Canvas", "referenceResolution": [1080, 1920]}],
   "children": [
    {"name": "Menu", "components": [
      {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-72, 0]},
      {"kind": "RectMask"},
      {"kind": "Image", "color": [0, 0, 0, 0]},
      {"kind": "ScrollRect", "content": "Canvas/Menu/Content"},
      {"kind": "MainScrollView", "ContentView": "Canvas/Menu/Content", "ItemTemplate": "UI/MenuTile",
       "GroupTemplate": "UI/MenuHeader", "CountItems": 20, "GroupCount": 8, "GroupsNeed": [4, 10]}],
     "children": [
      {"name": "Content", "components": [
        {"kind": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 100]}]}]}]}]})";
}

bool Close(const Rgba& a, const Rgba& b, int tolerance = 12) {
    return Near(a, b, tolerance);
}

// Clamps to 0..1, scales to 255 and rounds: the day background's 0.93 gives 237.15, so 237. Alpha
// becomes 255 whatever c.a holds, as for an opaque pixel.
Rgba Bytes(const Color& c) {
    const auto b = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {b(c.r), b(c.g), b(c.b), 255};
}

class MenuPicture : public ScenePicture {
protected:
    void SetUp() override {
        ScenePicture::SetUp();
        // A skip in the base set-up returns only from that call, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "menu-picture");
        Resources::Shared().SetRoot(std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets");
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(Resources::Shared(), registry);
    }

    void Load(bool night) {
        // Nothing is set for day: the tests count on the empty store to start in day style. Night
        // is chosen before the scene is loaded.
        if (night) SavedGame::Shared().SetStyle();
        const auto fault = LoadSceneText(GetScene(), Scene(night ? kNightBack : kDayBack), "menu-picture",
                                         *registry, SceneAssets::FromResources());
        ASSERT_FALSE(fault) << fault->Text();
        // Three solved is one short of the 4 needed: it gives Settle its three pictures, leaves
        // tile 3 as the first question mark and makes the header read 3/4.
        for (const int p : {0, 1, 2}) SavedGame::Shared().SetCompletePuzzle(p);
        menu = GetScene().FindComponent<MainScrollView>();
        content = GetScene().Find("Canvas/Menu/Content")->GetComponent<RectTransform>();
    }

    // Frames until the three solved tiles have their pictures (decoded on a worker), at most five seconds.
    CapturedFrame Settle() {
        CapturedFrame frame = Frame();
        for (int i = 0; i < 250; ++i) {
            bool done = true;
            for (std::size_t n = 0; n < 3; ++n) {
                const auto* tile = TileObject(n).GetComponent<ItemScrollView>();
                done = done && tile->image->color.a == 1 && tile->image->sprite;
            }
            // Rounds 0 to 2 never end the wait, so at least four frames have run before the
            // returned one is drawn, even when the pictures are there at once.
            if (done && i > 2) return Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            frame = Frame();
        }
        ADD_FAILURE() << "the pictures never arrived";
        return frame;
    }

    // The second stage's header sits among the tiles as child 8, so tile 7 is child 7 but tile 8
    // is child 9. The shift counts this one header only.
    SceneObject& TileObject(std::size_t n) { return content->Object().Child(n + (n >= 8 ? 1 : 0)); }
    UiRect TileRect(std::size_t n) { return TileObject(n).GetComponent<RectTransform>()->ScreenRect(); }
    // The middle part of a tile's face, where its sign or picture is.
    static UiRect Middle(const UiRect& r) {
        // Leaves out 30 percent on each side: a tile 300 wide at x 100 gives 190 to 310.
        return {r.x + r.width * 0.3f, r.y + r.height * 0.3f, r.width * 0.4f, r.height * 0.4f};
    }

    std::shared_ptr<ComponentRegistry> registry = std::make_shared<ComponentRegistry>();
    MainScrollView* menu = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(MenuPicture, ShowsPicturesQuestionMarksLocksAndTheStageHeaderOnRoundedTiles) {
    Load(false);
    const CapturedFrame top = Settle();
    EXPECT_TRUE(top.WritePng(PicturePath("menu-top.png")));

    // A tile's face is the day colour, its rounded corner the background.
    const UiRect first = TileRect(0);
    EXPECT_TRUE(Close(top.PixelAt(int(first.x + first.width * 0.05f), int(first.y + first.height * 0.5f)),
                      Bytes({1, 1, 1, 1})));
    // One pixel in from the corner is still inside the tile's rectangle but outside its rounding.
    EXPECT_TRUE(Close(top.PixelAt(int(first.x + 1), int(first.y + 1)), Bytes(kDayBack)));
    // Solved tiles show their picture: colours that are neither the face nor the background.
    for (std::size_t n = 0; n < 3; ++n) {
        const int coloured = CountIn(top, Middle(TileRect(n)), [](const Rgba& p) {
            return !Close(p, Bytes({1, 1, 1, 1}), 30) && !Close(p, Bytes(kDayBack), 30);
        });
        EXPECT_GT(coloured, 200) << "tile " << n;
    }
    // Open unsolved tiles show the orange question mark.
    const Rgba orange = Bytes({1, 0.66f, 0.22f, 1});
    EXPECT_GT(CountIn(top, Middle(TileRect(3)), [&](const Rgba& p) { return Close(p, orange); }), 300);

    // The header of the second stage, and its locked tiles.
    content->SetAnchoredPosition({0, TileObject(6).GetComponent<RectTransform>()->Rect().height * 2.6f});
    const CapturedFrame stage = Frame();
    EXPECT_TRUE(stage.WritePng(PicturePath("menu-stage.png")));
    const auto* header = menu->Object().GetScene().FindComponent<GroupScrollView>();
    EXPECT_EQ(header->progressLabel->text, "3/4");
    const UiRect head = header->Object().GetComponent<RectTransform>()->ScreenRect();
    const Rgba indigo = Bytes(header->ColorDay);
    EXPECT_GT(CountIn(stage, head, [&](const Rgba& p) { return Close(p, indigo); }),
              int(head.width * head.height * 0.5f));
    // Counts near-white pixels on the header. The day background is 237, 240, 247 in bytes, so its
    // red and green fail the limit and it cannot add to the count.
    EXPECT_GT(CountIn(stage, head, [](const Rgba& p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }),
              150);
    const Rgba slate = Bytes({0.58f, 0.63f, 0.75f, 1});
    EXPECT_GT(CountIn(stage, Middle(TileRect(8)), [&](const Rgba& p) { return Close(p, slate); }), 300);
}

TEST_F(MenuPicture, TakesTheNightColoursInNightStyle) {
    Load(true);
    const CapturedFrame night = Settle();
    EXPECT_TRUE(night.WritePng(PicturePath("menu-night.png")));
    const UiRect r = TileRect(3);
    const auto* tile = TileObject(3).GetComponent<ItemScrollView>();
    // The expected face comes from the tile's own ColorNight, so a changed night setting does not
    // break this check, while the day test compares with a fixed white.
    EXPECT_TRUE(Close(night.PixelAt(int(r.x + r.width * 0.05f), int(r.y + r.height * 0.5f)),
                      Bytes(tile->ColorNight)));
    const Rgba orange = Bytes({1, 0.66f, 0.22f, 1});
    EXPECT_GT(CountIn(night, Middle(r), [&](const Rgba& p) { return Close(p, orange); }), 300);
}

}  // namespace
}  // namespace ts::test
