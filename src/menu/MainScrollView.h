#pragma once
// The picture menu: a two-column grid of puzzle tiles in stages, with a header before every stage
// after the first, built once from two templates when the menu first starts.
//
// The component sits on the menu's scroll view; the width of its own layout rectangle (W) sets the
// tile side, s = (W - W * ColumnsSpace) / 2, and the header height, h = W * GroupAspect. Tiles and
// headers become children of ContentView, whose height becomes the grid's; both templates must be
// anchored at the middle of the content with their pivot at their own centre, since positions are
// given from the content's centre, y up. Tile n shows puzzle n; stage k holds tiles k * GroupCount to
// (k + 1) * GroupCount - 1 and opens when the solved count reaches GroupsNeed[k - 1] (stage 0 is
// open from the start); header k - 1 stands before it.
//
// Wake-up loads the saved game for CountItems puzzles, before any component starts. Start builds the
// grid (never again), puts the content at the saved scroll position and gives every tile and header
// its state. The position, a whole number of content units, is saved whenever the menu is hidden and
// when the application loses focus or is paused while the menu shows.
//
// While it shows, the arrows, the page keys, Home and End scroll the list (a ScrollRect on the same
// object) as a list's keys do; the arrows do not drag as a finger there.
//
// A scene whose GroupCount is below 1, or whose GroupsNeed has fewer than CountItems div GroupCount
// entries, is refused when it loads; a component set up so in code builds nothing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "look/StyleNotices.h"
#include "platform/core/Ref.h"
#include "puzzle/ExtraPuzzles.h"

namespace ts {

class GroupScrollView;
class ItemScrollView;
class MenuNotices;
class SceneObject;
struct MenuTestPeer;

class MainScrollView : public Component, public StyledView {
public:
    // Designer settings; read, never written.
    Ref<SceneObject> ContentView;  // the scroll content (a RectTransform): parent of tiles and headers
    std::string ItemTemplate;      // template path of a tile, carrying an ItemScrollView ("UI/MenuTile")
    std::string GroupTemplate;     // template path of a stage header, carrying a GroupScrollView
    int CountItems = 0;            // puzzles, hence tiles
    int GroupCount = 8;            // tiles per stage; at least 1
    float GroupAspect = 0.1f;      // header height, as a part of the view width
    std::vector<int> GroupsNeed;   // entry k: solved puzzles that open stage k + 1
    float TopSpace = 0.1f;         // above the first row, in tile sizes
    float BottomSpace = 0.1f;      // extra below the last row, in tile sizes
    float ColumnsSpace = 0.1f;     // the part of the view width the two tiles of a row leave free
    float LinesSpace = 0.1f;       // between rows and around headers, in tile sizes
    Ref<MenuNotices> uiManager;   // the screens (the flow's UIManager), handed to every tile

    // Gives every tile and header its state from the saved game and the style. Called at the end of
    // start, by the flow on each return to the menu and by the style controller on a style switch.
    void ItemsParams();
    // The style has changed: ItemsParams, if the menu's object is on (while a puzzle shows, the flow
    // calls it when the menu returns).
    void StyleChanged() override;

    // Builds the grid again, the extra stages as they now are (see ExtraPuzzleHooks), the content
    // where it stands. Nothing before the first build.
    void Rebuild();

    // Whether the settings keep the two rules above.
    bool SettingsHold() const;

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "MainScrollView"; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    friend struct MenuTestPeer;

    void BuildGrid();
    void OnAppInBackgroud();

    float sizeItem = 0;                            // computed: the side of a tile
    float sizeGroup = 0;                           // computed: the height of a header
    std::vector<Ref<ItemScrollView>> itemsList;    // entry n: the tile of puzzle n
    std::vector<Ref<GroupScrollView>> groupsList;  // top to bottom: entry k stands before stage k + 1
    bool restored = false;  // the saved position has been put back: from then on it may be saved
    bool keepPosition = false;  // a rebuild: the content stays where it is
    std::vector<ExtraPuzzleHooks::Stage> extraStages;  // as at the last build
    std::vector<Ref<ItemScrollView>> extraItems;       // their tiles, stage after stage
    std::vector<Ref<GroupScrollView>> extraGroups;     // their headers
};

}  // namespace ts
