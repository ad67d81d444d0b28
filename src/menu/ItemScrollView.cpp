#include "menu/ItemScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "look/SoundController.h"
#include "menu/MenuNotices.h"
#include "platform/assets/Resources.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "puzzle/ExtraPuzzles.h"
#include "puzzle/PuzzleController.h"
#include "save/SavedGame.h"

namespace ts {

namespace {

// How points in one object's local space land on the screen during one frame: the clip-space y and
// w rows of projection * view * local-to-world, or, without a camera (an overlay canvas, whose world
// units are pixels), the world y row. Worked out once a frame, or again when a layout value changed,
// for all tiles under the same parent, so that the test of each costs two dot products.
struct ParentProjection {
    Ref<SceneObject> parent;  // expired once that object is gone: the entry is then stale
    const SceneObject* parentAddress = nullptr;
    Scene* scene = nullptr;
    std::uint64_t frame = 0;
    std::uint64_t layoutVersion = 0;
    int width = 0;
    int height = 0;
    bool camera = false;
    Vec4 rowY{0, 0, 0, 0};
    Vec4 rowW{0, 0, 0, 1};

    // Whether this is the entry for `p` in this frame of its scene `s`, with nothing laid out anew.
    bool Current(Scene& s, const SceneObject& p) const {
        const Input& input = InputOf(s);
        return scene == &s && parentAddress == &p && frame == s.Time().frameCount &&
               layoutVersion == RectTransform::LayoutVersion() && width == input.ScreenWidth() &&
               height == input.ScreenHeight() && parent.Get() == &p;
    }

    // As Camera::WorldToScreenPoint gives it, from the clip coordinates.
    float ScreenY(Vec3 local) const {
        const Vec4 p(local, 1.0f);
        const float y = glm::dot(rowY, p);
        if (!camera) return y;
        const float w = glm::dot(rowW, p);
        const float h = static_cast<float>(height);
        if (std::abs(w) < 1e-12f) return h * 0.5f;
        return (y / w * 0.5f + 0.5f) * h;
    }
};

// The one entry the tiles share (all of a menu's tiles have the same parent); reset with the other
// singletons.
struct TileProjectionCache {
    ParentProjection entry;
};

// Positions are the Transforms' as the last layout wrote them: a tile or content moved by code shows
// in the test once laid out (in the late pass of that frame). Laying the canvas out here instead
// would, in a frame in which anything changed a layout value, lay the whole menu out twice.
const ParentProjection& ProjectionOf(Scene& scene, SceneObject& parent) {
    ParentProjection& entry = Singletons::Get<TileProjectionCache>().entry;
    if (entry.Current(scene, parent)) return entry;
    entry.parent = Ref<SceneObject>(&parent);
    entry.parentAddress = &parent;
    entry.scene = &scene;
    entry.frame = scene.Time().frameCount;
    entry.layoutVersion = RectTransform::LayoutVersion();
    const Input& input = InputOf(scene);
    const int width = input.ScreenWidth();
    const int height = input.ScreenHeight();
    entry.width = width;
    entry.height = height;
    Mat4 toClip = parent.GetTransform().LocalToWorld();
    const Camera* camera = Camera::Main(scene);
    entry.camera = camera != nullptr;
    if (camera) {
        const float aspect =
            width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
        toClip = camera->ProjectionMatrix(aspect) * camera->ViewMatrix() * toClip;
    }
    // Matrices are stored by columns: row r is (m[0][r], m[1][r], m[2][r], m[3][r]).
    entry.rowY = {toClip[0][1], toClip[1][1], toClip[2][1], toClip[3][1]};
    entry.rowW = {toClip[0][3], toClip[1][3], toClip[2][3], toClip[3][3]};
    return entry;
}

void Show(const Ref<Image>& picture, bool shown) {
    if (Image* image = picture.Get()) image->Object().SetActive(shown);
}

}  // namespace

void ItemScrollView::Describe(Fields& fields) {
    fields.Field("image", image);
    fields.Field("imageLock", imageLock);
    fields.Field("imageQuestion", imageQuestion);
    fields.Field("ColorDay", ColorDay);
    fields.Field("ColorNight", ColorNight);
}

void ItemScrollView::Awake() {
    tileButton = Object().GetComponent<Button>();
    tileBackground = Object().GetComponent<Image>();
}

void ItemScrollView::Start() {
    if (Button* button = tileButton.Get()) {
        Ref<ItemScrollView> self(this);
        button->onClick.AddListener([self] {
            if (ItemScrollView* tile = self.Get()) tile->Press();
        });
    }
}

void ItemScrollView::Update() {
    CheckShowImage();
}

void ItemScrollView::ItemParam(int num, int group_need, const Ref<MenuNotices>& flow) {
    uiManager = flow;
    this->num = num;
    this->group_need = group_need;
    // Each child is switched once, to its final state: hiding and showing again in one frame would
    // leave the shown one undrawn for that frame.
    const SavedGame& saved = SavedGame::Shared();
    // An extra tile (the day's puzzle, an own picture) is always open; its maker says what it shows.
    const ExtraPuzzleHooks& extra = ExtraPuzzleHooks::Shared();
    const bool isExtra = IsExtraPuzzle(num);
    const bool closed = !isExtra && saved.GetCountCompletePuzzle() < group_need;
    const bool solved = isExtra ? extra.showsPicture && extra.showsPicture(num)
                                : !closed && saved.GetCompletePuzzle(num);
    Show(imageLock, closed);
    Show(image, solved);
    Show(imageQuestion, !closed && !solved);
    if (solved && !textureIsLoad) textureNeedLoad = true;
    CheckShowImage();
    if (Image* background = tileBackground.Get()) background->color = saved.GetStyle() == 1 ? ColorNight : ColorDay;
}

float ItemScrollView::ScreenY(float& screenHeight) {
    // The parent seen last time, while no object has been made, moved or destroyed since, and the
    // shared projection is this frame's for it: nothing but the tile's own position is read.
    const ParentProjection& shared = Singletons::Get<TileProjectionCache>().entry;
    if (seenParent && seenParent == shared.parentAddress && shared.parent.Get() == seenParent &&
        shared.scene->StructureVersion() == seenStructure && shared.Current(*shared.scene, *seenParent)) {
        screenHeight = static_cast<float>(shared.height);
        return shared.ScreenY(GetTransform().LocalPosition());
    }
    SceneObject& self = Object();
    SceneObject* parent = self.Parent();
    seenParent = parent;
    seenStructure = GetScene().StructureVersion();
    // A tile at the top level: its own origin maps to its world position.
    const ParentProjection& projection = ProjectionOf(GetScene(), parent ? *parent : self);
    screenHeight = static_cast<float>(projection.height);
    return projection.ScreenY(parent ? GetTransform().LocalPosition() : Vec3(0, 0, 0));
}

void ItemScrollView::CheckShowImage() {
    if (!textureNeedLoad || textureIsLoad) return;
    float screenHeight = 0;
    const float y = ScreenY(screenHeight);
    if (!(-0.5f * screenHeight < y && y < 1.5f * screenHeight)) return;
    if (Image* picture = image.Get()) picture->color = {1, 1, 1, 0};
    textureIsLoad = true;
    StartRoutine(LoadTexture());
}

Routine ItemScrollView::LoadTexture() {
    // The picture at the size the tile shows it: a 1024-pixel picture in a 400-pixel tile would
    // keep six times the memory for nothing. 0 (not laid out yet) asks for the whole picture.
    int shownPixels = 0;
    if (Image* picture = image.Get())
        if (RectTransform* rect = picture->GetRectTransform()) {
            const UiRect shown = rect->ScreenRect();
            shownPixels = static_cast<int>(std::ceil(std::max(shown.width, shown.height)));
        }
    const std::unique_ptr<SpriteRequest> request =
        Resources::Shared().LoadSpriteAsync(PuzzleController::PicturePath(num), shownPixels);
    while (request && !request->Done()) co_await NextFrame();
    if (Image* picture = image.Get()) {
        picture->sprite = request ? request->Result() : nullptr;
        picture->color = {1, 1, 1, 1};
    }
}

void ItemScrollView::Press() {
    SoundController::Shared().Click();
    MenuNotices* flow = uiManager.Get();
    if (!flow) return;
    if (IsExtraPuzzle(num)) {
        if (const auto& press = ExtraPuzzleHooks::Shared().press) press(num);
        return;
    }
    const SavedGame& saved = SavedGame::Shared();
    if (saved.GetCompletePuzzle(num)) {
        flow->StartPuzzle(num);
        return;
    }
    const int solved = saved.GetCountCompletePuzzle();
    if (solved < group_need)
        flow->ShowPopAlertNeedCompletePuzzles(group_need - solved);
    else
        flow->StartPuzzle(num);
}

}  // namespace ts
