// Menu tiles: which sign a tile shows, what a press does, when its picture loads and what it ends
// with; stage headers' texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestKit.h"
#include "look/LocalizationManager.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "save/SavedGame.h"
#include "support/Gestures.h"

namespace ts::menutest {
namespace {

class Tiles : public MenuFixture {
protected:
    // A menu without tiles of its own (its wake-up loads an empty record, which the test replaces),
    // and tiles made from the template straight under the canvas, where world units are pixels: a
    // tile at anchored y stands at screen y 960 + y.
    void SetUp() override {
        ASSERT_TRUE(Load({.countItems = 0, .groupsNeed = "[]"}));
        SavedGame::Shared().LoadGame(600);
        Frame();
    }

    ItemScrollView& LooseTile(float anchoredY) {
        auto made = Resources::Shared().LoadTemplate("UI/MenuTile");
        SceneObject& object = made->Instantiate(*scene, scene->Find("Canvas"));
        object.GetTransform().SetLocalScale({1, 1, 0});
        auto* rect = object.GetComponent<RectTransform>();
        rect->SetAnchoredPosition({0, anchoredY});
        rect->ForceLayout();
        return *object.GetComponent<ItemScrollView>();
    }

    static void Solve(std::initializer_list<int> puzzles) {
        for (const int p : puzzles) SavedGame::Shared().SetCompletePuzzle(p);
    }
    static bool Shown(const Ref<Image>& image) { return image->Object().ActiveSelf(); }
    static bool Loaded(const ItemScrollView& tile) { return tile.image->color == Color{1, 1, 1, 1}; }

    int Decodes() const { return Resources::Shared().Stats().pictureDecodes; }
};

// The sign shown follows the stage first, then the puzzle's own state; a press follows the puzzle's
// state first: a solved puzzle can be played again from any tile.
TEST_F(Tiles, ShowTheirSignAndAnswerAPressByStageAndSolution) {
    enum class Sign { Lock, Question, Picture };
    struct Case {
        const char* name;
        std::vector<int> solved;
        int num;
        int need;
        Sign sign;
        std::string press;
    };
    const Case cases[] = {
        {"closed stage", {0, 1, 2}, 10, 8, Sign::Lock, "need 5"},
        {"stage opens at exactly its need", {0, 1, 2, 3, 4, 5, 6, 7}, 10, 8, Sign::Question, "start 10"},
        {"open from the start", {}, 3, 0, Sign::Question, "start 3"},
        {"solved", {4}, 4, 0, Sign::Picture, "start 4"},
        {"solved in a closed stage", {500}, 500, 2, Sign::Lock, "start 500"},
        {"one short", {0}, 20, 2, Sign::Lock, "need 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        SetUp();
        for (const int p : c.solved) SavedGame::Shared().SetCompletePuzzle(p);
        ItemScrollView& tile = LooseTile(-5000);  // far below: no picture load
        Frame();                                  // the tile starts: its press handler is in
        tile.ItemParam(c.num, c.need, flow);
        EXPECT_EQ(Shown(tile.imageLock), c.sign == Sign::Lock);
        EXPECT_EQ(Shown(tile.imageQuestion), c.sign == Sign::Question);
        EXPECT_EQ(Shown(tile.image), c.sign == Sign::Picture);
        EXPECT_EQ(MenuTestPeer::WantsLoad(tile), c.sign == Sign::Picture);
        tile.Object().GetComponent<Button>()->Click();
        EXPECT_EQ(flow->calls, std::vector<std::string>{c.press});
    }
}

TEST_F(Tiles, ChangeSignWhenTheirStageOpensAndKeepTheSignShownForTheWholeFrame) {
    ItemScrollView& tile = LooseTile(-5000);
    Frame();
    tile.ItemParam(9, 1, flow);
    EXPECT_TRUE(Shown(tile.imageLock));
    Solve({0});
    tile.ItemParam(9, 1, flow);
    EXPECT_FALSE(Shown(tile.imageLock));
    EXPECT_TRUE(Shown(tile.imageQuestion));
    Frame();
    ASSERT_TRUE(tile.imageQuestion->IsActiveAndEnabled());
    // Set up again in the same state, the question mark never goes off, so it is drawn this frame.
    tile.ItemParam(9, 1, flow);
    EXPECT_TRUE(tile.imageQuestion->IsActiveAndEnabled());
}

// Strictly inside (-0.5 Hs, 1.5 Hs) with Hs = 1920.
TEST_F(Tiles, StartTheirPictureLoadOnlyWithinHalfAScreenOfTheVisibleArea) {
    struct Case {
        float screenY;
        bool loads;
    };
    const Case cases[] = {{-960, false}, {-959, true},  {0, true},      {960, true},
                          {2879, true},  {2880, false}, {-4000, false}, {6000, false}};
    Solve({500});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenY);
        ItemScrollView& tile = LooseTile(c.screenY - 960);
        ASSERT_EQ(MenuTestPeer::ScreenY(tile), c.screenY);
        tile.ItemParam(500, 0, flow);
        EXPECT_EQ(MenuTestPeer::LoadStarted(tile), c.loads);
    }
}

TEST_F(Tiles, TestTheBandAgainEveryFrameUntilTheyComeNear) {
    Solve({500});
    ItemScrollView& tile = LooseTile(-2500);
    tile.ItemParam(500, 0, flow);
    Frame();
    Frame();
    EXPECT_FALSE(MenuTestPeer::LoadStarted(tile));
    tile.Object().GetComponent<RectTransform>()->SetAnchoredPosition({0, -1800});  // screen y -840
    Frame();  // laid out at the end of this frame
    Frame();
    EXPECT_TRUE(MenuTestPeer::LoadStarted(tile));
}

// Invisible from the start of the load until the picture is there; one load per tile, ever.
TEST_F(Tiles, LoadTheirPictureOnceAndKeepIt) {
    Solve({5});
    ItemScrollView& tile = LooseTile(0);
    tile.image->color = {1, 1, 1, 1};  // a template whose picture shows: the tile itself must hide it
    const int before = Decodes();
    tile.ItemParam(5, 0, flow);
    ASSERT_TRUE(MenuTestPeer::LoadStarted(tile));
    EXPECT_EQ(tile.image->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(tile.image->sprite, nullptr);
    tile.ItemParam(5, 0, flow);  // again while the load is under way
    ASSERT_TRUE(FramesUntil([&] { return Loaded(tile); }));
    const auto picture = tile.image->sprite;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->texture->name, "Textures/5");

    for (int i = 0; i < 3; ++i) {
        tile.ItemParam(5, 0, flow);
        Frame();
    }
    EXPECT_EQ(Decodes() - before, 1);
    EXPECT_EQ(tile.image->sprite, picture);
    EXPECT_TRUE(Loaded(tile));
    EXPECT_EQ(scene->RunningRoutineCount(), 0u);
}

TEST_F(Tiles, EndOpaqueWhiteWithoutASpriteWhenThePictureIsMissing) {
    Solve({500});
    ItemScrollView& tile = LooseTile(0);
    tile.ItemParam(500, 0, flow);
    ASSERT_TRUE(FramesUntil([&] { return scene->RunningRoutineCount() == 0; }));
    EXPECT_TRUE(Loaded(tile));
    EXPECT_EQ(tile.image->sprite, nullptr);
}

TEST_F(Tiles, ThatAreNotSolvedLoadNothing) {
    ItemScrollView& tile = LooseTile(0);
    tile.ItemParam(5, 0, flow);
    Frame();
    EXPECT_FALSE(MenuTestPeer::LoadStarted(tile));
    EXPECT_EQ(scene->RunningRoutineCount(), 0u);
}

using MenuWithCamera = MenuFixture;

// The band test projects through the main camera; its shortcut agrees with the camera's own
// projection of every tile's world position, at rest and scrolled.
TEST_F(MenuWithCamera, ProjectsTilesAsTheMainCameraDoes) {
    ASSERT_TRUE(Load({.camera = true}));
    Frame();
    const Camera* camera = Camera::Main(*scene);
    ASSERT_NE(camera, nullptr);
    for (const float scroll : {0.0f, 1234.5f, 5000.0f}) {
        content->SetAnchoredPosition({0, scroll});
        Frame();
        for (const auto& tile : MenuTestPeer::Tiles(*menu)) {
            const Vec3 expected = camera->WorldToScreenPoint(tile->GetTransform().Position(), 1080, 1920);
            EXPECT_NEAR(MenuTestPeer::ScreenY(*tile), expected.y, 0.05f) << "scroll " << scroll;
        }
    }
}

// Solved tiles load when they come near as the menu scrolls, and only then.
TEST_F(MenuWithCamera, LoadsPicturesOfSolvedTilesAsTheyScrollIntoTheBand) {
    ASSERT_TRUE(Load({.camera = true, .menuActive = true}));
    for (int p = 0; p < 20; ++p) SavedGame::Shared().SetCompletePuzzle(p);
    Frame();
    Frame();
    const auto inBand = [](float y) { return -960.0f < y && y < 2880.0f; };
    std::size_t started = 0;
    for (const auto& tile : MenuTestPeer::Tiles(*menu)) {
        EXPECT_EQ(MenuTestPeer::LoadStarted(*tile), inBand(MenuTestPeer::ScreenY(*tile)));
        started += MenuTestPeer::LoadStarted(*tile) ? 1 : 0;
    }
    EXPECT_GT(started, 0u);
    EXPECT_LT(started, 20u);
    content->SetAnchoredPosition({0, 4984});  // the bottom end: content height 6584 - view 1600
    Frame();
    Frame();
    for (const auto& tile : MenuTestPeer::Tiles(*menu))
        if (inBand(MenuTestPeer::ScreenY(*tile))) {
            EXPECT_TRUE(MenuTestPeer::LoadStarted(*tile));
        }
    EXPECT_TRUE(MenuTestPeer::LoadStarted(*MenuTestPeer::Tiles(*menu).back()));
}

using Headers = MenuFixture;

TEST_F(Headers, ShowTheStageNumberAndTheProgressUpToTheNeed) {
    struct Case {
        int solved;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {4, "4/10", "4/12"}, {0, "0/10", "0/12"}, {11, "10/10", "11/12"}, {15, "10/10", "12/12"}};
    for (const Case& c : cases) {
        Fresh();
        ASSERT_TRUE(Load({.groupsNeed = "[10, 12]"}));
        for (int p = 0; p < c.solved; ++p) SavedGame::Shared().SetCompletePuzzle(p);
        Frame();
        EXPECT_EQ(Header(0).progressLabel->text, c.first);
        EXPECT_EQ(Header(1).progressLabel->text, c.second);
        const std::string word = LocalizationManager::Shared().GetText("Stage");
        EXPECT_EQ(Header(0).titleLabel->text, word + " 1");
        EXPECT_EQ(Header(1).titleLabel->text, word + " 2");
    }
}

// A finger on a tile of the built menu reaches the flow through the event system.
TEST_F(Headers, LeaveTheTilesAroundThemPressable) {
    ASSERT_TRUE(Load());
    Frame();
    Frame();
    const Vec2 at = Tile(0).Object().GetComponent<RectTransform>()->ScreenPosition();
    test::Tap(*backend, at);
    EXPECT_EQ(flow->calls, std::vector<std::string>{"start 0"});
}

}  // namespace
}  // namespace ts::menutest
