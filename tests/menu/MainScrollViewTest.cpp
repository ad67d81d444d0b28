// The menu grid: where tiles and headers stand, which stage each tile belongs to, and when the
// saved game is loaded and the scroll position restored and saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestKit.h"
#include "platform/core/Fields.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts::menutest {
namespace {

using Menu = MenuFixture;

struct Spot {
    std::size_t index;
    Vec2 at;  // anchored position: from the content's centre, y up
};

struct LayoutCase {
    const char* name;
    int countItems;
    int groupCount;
    const char* groupsNeed;
    float height;  // of the content
    std::size_t headers;
    std::vector<Spot> tiles;
    std::vector<Spot> heads;
};

// W = 1024, ColumnsSpace = LinesSpace = GroupAspect = 0.125, TopSpace = BottomSpace = 0.25: tiles of
// 448, headers of 128, line spaces of 56.
TEST_F(Menu, LaysTilesAndHeadersOutByTheGridFormulas) {
    const LayoutCase cases[] = {
        {"20 tiles in stages of 8",
         20,
         8,
         "[2, 5]",
         6584,
         2,
         {{0, {-288, 2956}},
          {1, {288, 2956}},
          {2, {-288, 2452}},
          {7, {288, 1444}},
          {8, {-288, 756}},
          {15, {288, -756}},
          {16, {-288, -1444}},
          {19, {288, -1948}}},
         {{0, {0, 1100}}, {1, {0, -1100}}}},
        // The second header stands below the last row, with no tile after it.
        {"16 tiles, a whole number of stages",
         16,
         8,
         "[2, 5]",
         5576,
         2,
         {{15, {288, -1260}}},
         {{1, {0, -1604}}}},
        {"no tiles", 0, 8, "[]", 1176, 0, {}, {}},
        // Room for C div 2 + 2 rows whatever the parity; the last tile alone in the left column.
        {"5 tiles", 5, 8, "[]", 2184, 0, {{3, {288, 252}}, {4, {-288, -252}}}, {}},
        // The column alternates across headers: the second stage begins in the right column.
        {"7 tiles in stages of 3",
         7,
         3,
         "[1, 2]",
         3056,
         2,
         {{0, {-288, 1192}},
          {2, {-288, 688}},
          {3, {288, 504}},
          {4, {-288, 0}},
          {5, {288, 0}},
          {6, {-288, -688}}},
         {{0, {0, 344}}, {1, {0, -344}}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ASSERT_TRUE(
            Load({.countItems = c.countItems, .groupCount = c.groupCount, .groupsNeed = c.groupsNeed}));
        Frame();

        EXPECT_FLOAT_EQ(MenuTestPeer::SizeItem(*menu), 448);
        EXPECT_FLOAT_EQ(MenuTestPeer::SizeGroup(*menu), 128);
        EXPECT_FLOAT_EQ(content->SizeDelta().x, 0);
        EXPECT_FLOAT_EQ(content->SizeDelta().y, c.height);
        ASSERT_EQ(MenuTestPeer::Tiles(*menu).size(), static_cast<std::size_t>(c.countItems));
        ASSERT_EQ(MenuTestPeer::Headers(*menu).size(), c.headers);
        EXPECT_EQ(content->Object().ChildCount(), c.countItems + c.headers);
        for (const Spot& spot : c.tiles) {
            const auto* rect = Tile(spot.index).Object().GetComponent<RectTransform>();
            EXPECT_EQ(rect->AnchoredPosition(), spot.at) << "tile " << spot.index;
            EXPECT_EQ(rect->SizeDelta(), Vec2(448, 448));
        }
        for (const Spot& spot : c.heads) {
            const auto* rect = Header(spot.index).Object().GetComponent<RectTransform>();
            EXPECT_EQ(rect->AnchoredPosition(), spot.at) << "header " << spot.index;
            EXPECT_EQ(rect->SizeDelta(), Vec2(1024, 128));
        }
        // Flat under the content; nothing below a header.
        for (std::size_t i = 0; i < content->Object().ChildCount(); ++i) {
            SceneObject& child = content->Object().Child(i);
            EXPECT_EQ(child.GetTransform().LocalScale(), Vec3(1, 1, 0));
        }
        if (c.headers > 0) {
            const float lastHeader =
                Header(c.headers - 1).Object().GetComponent<RectTransform>()->AnchoredPosition().y;
            const float lastTile =
                Tile(c.countItems - 1).Object().GetComponent<RectTransform>()->AnchoredPosition().y;
            EXPECT_EQ(lastHeader < lastTile, c.countItems % c.groupCount == 0);
        }
    }
}

// Stage k holds tiles k * GroupCount .. (k + 1) * GroupCount - 1 and needs GroupsNeed[k - 1]; header
// i gets GroupsNeed[i].
TEST_F(Menu, HandsEachTileTheNeedOfItsStageAndEachHeaderItsEntry) {
    struct Case {
        int countItems, groupCount;
        const char* groupsNeed;
        std::vector<int> tileNeeds;
        std::vector<std::string> headerTexts;
    };
    const Case cases[] = {
        {10, 4, "[3, 6, 99]", {0, 0, 0, 0, 3, 3, 3, 3, 6, 6}, {"0/3", "0/6"}},
        {7, 3, "[1, 2]", {0, 0, 0, 1, 1, 1, 2}, {"0/1", "0/2"}},
        {3, 8, "[]", {0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        Fresh();
        ASSERT_TRUE(
            Load({.countItems = c.countItems, .groupCount = c.groupCount, .groupsNeed = c.groupsNeed}));
        Frame();
        for (std::size_t n = 0; n < c.tileNeeds.size(); ++n) {
            EXPECT_EQ(MenuTestPeer::Num(Tile(n)), static_cast<int>(n));
            EXPECT_EQ(MenuTestPeer::Need(Tile(n)), c.tileNeeds[n]) << "tile " << n;
        }
        ASSERT_EQ(MenuTestPeer::Headers(*menu).size(), c.headerTexts.size());
        for (std::size_t i = 0; i < c.headerTexts.size(); ++i)
            EXPECT_EQ(Header(i).progressLabel->text, c.headerTexts[i]);
    }
}

// Notes, when it starts, what the saved game holds by then.
class SaveProbe : public Component {
public:
    int solvedAtStart = -1;
    bool thirdSolvedAtStart = false;
    std::string_view KindName() const override { return "SaveProbe"; }

protected:
    void Start() override {
        solvedAtStart = SavedGame::Shared().GetCountCompletePuzzle();
        thirdSolvedAtStart = SavedGame::Shared().GetCompletePuzzle(3);
    }
};

TEST_F(Menu, LoadsTheSavedGameWhenItWakesBeforeAnyComponentStarts) {
    SPlayerPrefs::SetInt("Puzzle_3", 1);
    SPlayerPrefs::SetInt("Puzzle_25", 1);  // beyond CountItems: not read
    registry->Add<SaveProbe>();
    // The probe comes first in scene order, so it starts before the menu does.
    std::string text = MenuScene({});
    text.replace(text.find("{\"name\": \"EventSystem\""), 0,
                 R"({"name": "Probe", "components": [{"kind": "SaveProbe"}]},)");
    const auto error = LoadSceneText(*scene, text, "menu-test", *registry, SceneAssets::FromResources());
    ASSERT_FALSE(error) << error->Text();
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(3));  // at load, before any frame
    Frame();
    const auto* probe = scene->FindComponent<SaveProbe>();
    EXPECT_EQ(probe->solvedAtStart, 1);
    EXPECT_TRUE(probe->thirdSolvedAtStart);
}

TEST_F(Menu, RestoresTheSavedScrollPositionWhenItBuildsTheGrid) {
    SavedGame::Shared().SaveScrollViewPos(1234);
    ASSERT_TRUE(Load());
    Frame();
    EXPECT_EQ(content->AnchoredPosition(), Vec2(0, 1234));
}

// The position is saved whole, cut toward zero, on each of the three notices, and not on their
// counterparts.
TEST_F(Menu, SavesTheScrollPositionWhenHiddenAndWhenTheAppGoesToTheBackground) {
    struct Case {
        const char* name;
        void (*notice)(MenuFixture&, HeadlessBackend&);
        bool saves;
    };
    const Case cases[] = {
        {"menu hidden",
         [](MenuFixture&, HeadlessBackend& b) { b.GetScene().Find("Canvas/Menu")->SetActive(false); }, true},
        {"focus lost", [](MenuFixture&, HeadlessBackend& b) { b.Focus(false); }, true},
        {"paused", [](MenuFixture&, HeadlessBackend& b) { b.Pause(true); }, true},
        {"focus gained", [](MenuFixture&, HeadlessBackend& b) { b.Focus(true); }, false},
        {"resumed", [](MenuFixture&, HeadlessBackend& b) { b.Pause(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        SavedGame::Shared().SaveScrollViewPos(77);
        ASSERT_TRUE(Load());
        Frame();
        content->SetAnchoredPosition({0, 812.7f});
        c.notice(*this, *backend);
        Frame();
        EXPECT_EQ(SPlayerPrefs::GetInt("ScrollViewPosY", -1), c.saves ? 812 : 77);
    }
}

// Before the grid is built the content stands where the scene put it: a notice then must not
// overwrite the saved position with that.
TEST_F(Menu, KeepsTheSavedPositionWhenHiddenOrBackgroundedBeforeItStarts) {
    SavedGame::Shared().SaveScrollViewPos(1234);
    ASSERT_TRUE(Load());
    backend->Focus(false);  // seen in the first frame, before starts
    backend->Pause(true);
    Frame();
    EXPECT_EQ(SPlayerPrefs::GetInt("ScrollViewPosY", -1), 1234);
    EXPECT_EQ(content->AnchoredPosition(), Vec2(0, 1234));

    Fresh();
    SavedGame::Shared().SaveScrollViewPos(1234);
    ASSERT_TRUE(Load());
    scene->Find("Canvas/Menu")->SetActive(false);  // as the flow does for the tutorial
    Frame();
    EXPECT_EQ(SPlayerPrefs::GetInt("ScrollViewPosY", -1), 1234);
    EXPECT_TRUE(MenuTestPeer::Tiles(*menu).empty());
    // Shown later, it builds then and restores the position.
    scene->Find("Canvas/Menu")->SetActive(true);
    Frame();
    EXPECT_EQ(MenuTestPeer::Tiles(*menu).size(), 20u);
    EXPECT_EQ(content->AnchoredPosition(), Vec2(0, 1234));
}

TEST_F(Menu, StyleSwitchRecoloursEveryTileAndHeader) {
    ASSERT_TRUE(Load());
    Frame();
    const auto tileColors = [&](bool night) {
        for (const auto& tile : MenuTestPeer::Tiles(*menu)) {
            const Color want = night ? tile->ColorNight : tile->ColorDay;
            if (MenuTestPeer::Background(*tile)->color != want) return false;
        }
        for (const auto& header : MenuTestPeer::Headers(*menu)) {
            const Color want = night ? header->ColorNight : header->ColorDay;
            if (MenuTestPeer::Background(*header)->color != want) return false;
        }
        return true;
    };
    EXPECT_TRUE(tileColors(false));
    SavedGame::Shared().SetStyle();
    menu->ItemsParams();
    EXPECT_TRUE(tileColors(true));
    SavedGame::Shared().SetStyle();
    menu->ItemsParams();
    EXPECT_TRUE(tileColors(false));
}

}  // namespace
}  // namespace ts::menutest
