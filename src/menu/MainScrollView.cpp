#include "menu/MainScrollView.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>

#include "menu/GroupScrollView.h"
#include "menu/ItemScrollView.h"
#include "menu/MenuNotices.h"
#include "menu/TreeCopy.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "puzzle/ExtraPuzzles.h"
#include "platform/ui/ScrollRect.h"
#include "save/SavedGame.h"

namespace ts {

namespace {

// Stages after the first: one header, and one GroupsNeed entry, each. C div GC as the integer
// division that drops the fraction.
int HeaderCount(int countItems, int groupCount) {
    return groupCount >= 1 ? std::max(0, countItems / groupCount) : 0;
}

// One more copy of a template in the content: built from the template for the first, copied from
// that first one (which is much faster, and the same) for the others where the tree allows.
SceneObject& MakeCopy(const ObjectTemplate& made, const SceneObject* first, Scene& scene,
                      SceneObject& content) {
    if (first)
        if (SceneObject* copy = CopyTree(*first, content)) return *copy;
    return made.Instantiate(scene, &content);
}

// Places a copy in the content as tiles and headers are: flat (scale z 0), at the content's origin,
// `size` big, its pivot at `at` from the content's centre.
void Place(SceneObject& made, Vec2 size, Vec2 at) {
    Transform& transform = made.GetTransform();
    transform.SetLocalScale({1, 1, 0});
    transform.SetLocalPosition({0, 0, 0});
    if (RectTransform* rect = made.GetComponent<RectTransform>()) {
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
    }
}

}  // namespace

void MainScrollView::Describe(Fields& fields) {
    fields.Field("ContentView", ContentView);
    fields.Field("ItemTemplate", ItemTemplate);
    fields.Field("GroupTemplate", GroupTemplate);
    fields.Field("CountItems", CountItems);
    fields.Field("GroupCount", GroupCount);
    fields.Field("GroupAspect", GroupAspect);
    fields.Field("GroupsNeed", GroupsNeed);
    fields.Field("TopSpace", TopSpace);
    fields.Field("BottomSpace", BottomSpace);
    fields.Field("ColumnsSpace", ColumnsSpace);
    fields.Field("LinesSpace", LinesSpace);
    fields.Field("_UIManager", uiManager);
    fields.Require("GroupCount", GroupCount >= 1, "must be at least 1");
    if (GroupCount >= 1) {
        const int headers = HeaderCount(CountItems, GroupCount);
        fields.Require("GroupsNeed", GroupsNeed.size() >= static_cast<std::size_t>(headers),
                       "must hold at least " + std::to_string(headers) +
                           " entries, one for each stage after the first (CountItems " +
                           std::to_string(CountItems) + " div GroupCount " + std::to_string(GroupCount) +
                           "), and holds " + std::to_string(GroupsNeed.size()));
    }
}

bool MainScrollView::SettingsHold() const {
    return GroupCount >= 1 &&
           GroupsNeed.size() >= static_cast<std::size_t>(HeaderCount(CountItems, GroupCount));
}

void MainScrollView::Awake() {
    SavedGame::Shared().LoadGame(CountItems);
}

void MainScrollView::Start() {
    BuildGrid();
    ItemsParams();
}

void MainScrollView::BuildGrid() {
    SceneObject* content = ContentView.Get();
    RectTransform* contentRect = content ? content->GetComponent<RectTransform>() : nullptr;
    RectTransform* own = Object().GetComponent<RectTransform>();
    if (!contentRect || !own || !SettingsHold()) return;

    Resources& resources = Resources::Shared();
    const std::shared_ptr<const ObjectTemplate> tile = resources.LoadTemplate(ItemTemplate);
    const std::shared_ptr<const ObjectTemplate> header = resources.LoadTemplate(GroupTemplate);

    const float W = own->Rect().width;
    const int C = CountItems;
    const int GC = GroupCount;
    const float s = (W - W * ColumnsSpace) * 0.5f;
    const float h = W * GroupAspect;
    sizeItem = s;
    sizeGroup = h;
    const int G = HeaderCount(C, GC);
    const auto rows = static_cast<float>(C / 2);
    const auto headers = static_cast<float>(G);
    // Stages of extra tiles (the day's puzzle, the player's own pictures) stand above, when there are any.
    const ExtraPuzzleHooks& hooks = ExtraPuzzleHooks::Shared();
    extraStages = hooks.menuStages ? hooks.menuStages() : std::vector<ExtraPuzzleHooks::Stage>{};
    float E = 0;
    for (const auto& stage : extraStages) {
        const auto stageRows = static_cast<float>((stage.tiles.size() + 1) / 2);
        E += h + s * LinesSpace + stageRows * (s + s * LinesSpace);
    }
    const float H = s * (rows + 2) + s * LinesSpace * (rows + 1) + s * TopSpace + s * BottomSpace +
                    h * headers + s * LinesSpace * headers + E;
    contentRect->SetSizeDelta({0, H});

    // The copies wake together once all are made, rather than each on its own walk of the scene.
    Scene& scene = GetScene();
    const bool nested = scene.Loading();
    if (!nested) scene.BeginLoading();
    itemsList.clear();
    groupsList.clear();
    extraItems.clear();
    extraGroups.clear();
    if (tile) itemsList.reserve(static_cast<std::size_t>(std::max(0, C)));
    if (header) groupsList.reserve(static_cast<std::size_t>(G));
    const SceneObject* firstTile = nullptr;
    const SceneObject* firstHeader = nullptr;
    float top = H * 0.5f - s * TopSpace;  // where the next extra header or row starts
    for (std::size_t k = 0; k < extraStages.size(); ++k) {
        if (header) {
            SceneObject& made = MakeCopy(*header, firstHeader, scene, *content);
            if (!firstHeader) firstHeader = &made;
            made.SetName("Extra header " + std::to_string(k));
            Place(made, {W, h}, {0, top - h * 0.5f});
            extraGroups.emplace_back(made.GetComponent<GroupScrollView>());
        }
        top -= h + s * LinesSpace;
        const auto& tiles = extraStages[k].tiles;
        for (std::size_t j = 0; j < tiles.size(); ++j) {
            const bool left = j % 2 == 0;
            if (tile) {
                SceneObject& made = MakeCopy(*tile, firstTile, scene, *content);
                if (!firstTile) firstTile = &made;
                made.SetName("Tile " + std::to_string(tiles[j]));
                Place(made, {s, s}, {left ? s * 0.5f - W * 0.5f : W * 0.5f - s * 0.5f, top - s * 0.5f});
                extraItems.emplace_back(made.GetComponent<ItemScrollView>());
            }
            if (!left || j + 1 == tiles.size()) top -= s + s * LinesSpace;
        }
    }
    int r = 0;  // finished rows
    int g = 0;  // headers placed
    int a = 0;  // tiles since the last header
    for (int j = 0; j < C; ++j) {
        const auto fr = static_cast<float>(r);
        const auto fg = static_cast<float>(g);
        const float y = H * 0.5f - E - s * TopSpace - s * 0.5f - s * fr - s * LinesSpace * fr -
                        (s * LinesSpace + h) * fg;
        const bool left = j % 2 == 0;
        if (tile) {
            SceneObject& made = MakeCopy(*tile, firstTile, scene, *content);
            if (!firstTile) firstTile = &made;
            made.SetName("Tile " + std::to_string(j));  // named by puzzle, for dumps and bug reports
            Place(made, {s, s}, {left ? s * 0.5f - W * 0.5f : W * 0.5f - s * 0.5f, y});
            itemsList.emplace_back(made.GetComponent<ItemScrollView>());
        }
        if (!left) ++r;
        ++a;
        if (g < G && a >= GC) {
            if (header) {
                SceneObject& made = MakeCopy(*header, firstHeader, scene, *content);
                if (!firstHeader) firstHeader = &made;
                made.SetName("Header " + std::to_string(g));
                Place(made, {W, h}, {0, y - s * 0.5f - s * LinesSpace - h * 0.5f});
                groupsList.emplace_back(made.GetComponent<GroupScrollView>());
            }
            ++g;
            a = 0;
        }
    }
    if (!nested) scene.EndLoading();

    contentRect->SetAnchoredPosition({0, keepPosition ? contentRect->AnchoredPosition().y
                                                      : SavedGame::Shared().GetScrollViewPosY()});
    // Tiles test their screen position from their Transforms, which layout writes.
    contentRect->ForceLayout();
    restored = true;
}

void MainScrollView::StyleChanged() {
    if (Object().ActiveSelf()) ItemsParams();
}

void MainScrollView::ItemsParams() {
    // Entry i of GroupsNeed opens stage i + 1; the build checked that every built stage has one.
    const auto need = [this](std::size_t i) {
        return i < GroupsNeed.size() ? GroupsNeed[i] : std::numeric_limits<int>::max();
    };
    std::size_t k = 0;  // stage
    int a = 0;          // position in the stage
    for (std::size_t n = 0; n < itemsList.size(); ++n) {
        if (ItemScrollView* tile = itemsList[n].Get())
            tile->ItemParam(static_cast<int>(n), k == 0 ? 0 : need(k - 1), uiManager);
        if (++a >= GroupCount) {
            ++k;
            a = 0;
        }
    }
    for (std::size_t i = 0; i < groupsList.size(); ++i)
        if (GroupScrollView* header = groupsList[i].Get()) header->SetParam(static_cast<int>(i), need(i));
    // The extra stages: open, with the texts their maker gives (asked again: they change with play).
    if (!extraStages.empty() && ExtraPuzzleHooks::Shared().menuStages)
        extraStages = ExtraPuzzleHooks::Shared().menuStages();
    std::size_t t = 0;
    for (std::size_t k = 0; k < extraStages.size(); ++k) {
        if (k < extraGroups.size())
            if (GroupScrollView* header = extraGroups[k].Get()) {
                header->SetParam(0, 0);
                if (Text* title = header->titleLabel.Get()) title->text = extraStages[k].title;
                if (Text* progress = header->progressLabel.Get()) progress->text = extraStages[k].progress;
            }
        for (const int num : extraStages[k].tiles) {
            if (t < extraItems.size())
                if (ItemScrollView* tile = extraItems[t].Get()) tile->ItemParam(num, 0, uiManager);
            ++t;
        }
    }
}

void MainScrollView::Rebuild() {
    if (!restored) return;  // not built yet: the build to come reads the stages itself
    for (auto* list : {&itemsList, &extraItems})
        for (const auto& tile : *list)
            if (ItemScrollView* item = tile.Get()) item->Object().Destroy();
    for (auto* list : {&groupsList, &extraGroups})
        for (const auto& header : *list)
            if (GroupScrollView* group = header.Get()) group->Object().Destroy();
    keepPosition = true;
    BuildGrid();
    keepPosition = false;
    ItemsParams();
}

void MainScrollView::OnEnable() {
    // While the menu shows, the arrows scroll it (below) instead of dragging as a finger.
    InputOf(GetScene()).SetArrowsDrag(false);
}

void MainScrollView::OnDisable() {
    InputOf(GetScene()).SetArrowsDrag(true);
    OnAppInBackgroud();
}

void MainScrollView::Update() {
    // The keys of a list: a step, a page or to either end. Up shows what lies above, as the wheel
    // turned away from the player does.
    ScrollRect* list = Object().GetComponent<ScrollRect>();
    if (!list) return;
    const Input& input = InputOf(GetScene());
    if (input.GetKeyDown(Key::Home)) list->ScrollToEnd(true);
    if (input.GetKeyDown(Key::End)) list->ScrollToEnd(false);
    const float step = list->scrollSensitivity;
    float move = 0;
    if (input.GetKeyDown(Key::Up)) move += step;
    if (input.GetKeyDown(Key::Down)) move -= step;
    if (input.GetKeyDown(Key::PageUp)) move += list->PageUnits();
    if (input.GetKeyDown(Key::PageDown)) move -= list->PageUnits();
    if (move != 0) list->ScrollBy(move);
}

void MainScrollView::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) OnAppInBackgroud();
}

void MainScrollView::OnApplicationPause(bool paused) {
    if (paused) OnAppInBackgroud();
}

void MainScrollView::OnAppInBackgroud() {
    // Before the grid is built the content still stands where the scene file put it, not at the
    // saved position: saving it then would lose that position.
    if (!restored) return;
    SceneObject* content = ContentView.Get();
    if (const RectTransform* rect = content ? content->GetComponent<RectTransform>() : nullptr)
        SavedGame::Shared().SaveScrollViewPos(rect->AnchoredPosition().y);
}

}  // namespace ts
