#pragma once
// One tile of the picture menu: a button with its own background image and three child pictures,
// of which it shows one. A tile of a closed stage shows the lock, an open unsolved one the question
// mark, a solved one its finished picture, "Textures/<n>", loaded asynchronously once the tile has
// come within half a screen height of the visible area and kept for the rest of the run. The tile's
// background takes the colour of the current style. A press plays the click and opens the puzzle, or,
// in a closed stage, shows how many more puzzles must be solved.
//
// The state and colours change only in ItemParam; the menu calls it again whenever the solved count
// or the style may have changed, so the tile never watches the saved game itself.
//
// Near the screen means: the tile's world position, projected by the main camera (without a camera,
// the overlay canvas's world units are pixels), lies strictly between half a screen height below the
// bottom edge and half a screen height above the top edge. Tiles that wait for that cost a few
// multiplications each per frame: what the projection of their parent is, is worked out once a frame
// for all tiles under that parent.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class Button;
class Image;
class MenuNotices;
class SceneObject;
struct MenuTestPeer;

class ItemScrollView : public Component {
    // Read by every tile every frame: first, beside the component's own flags, so that the test of a
    // tile that waits for nothing touches one cache line.
    bool textureIsLoad = false;               // the picture load has been started; never cleared
    bool textureNeedLoad = false;             // the tile shows its picture and wants it loaded; never cleared
    const SceneObject* seenParent = nullptr;  // the parent at the last test, while the scene's
    std::uint64_t seenStructure = 0;          // structure version is still this

public:
    // Designer settings; read, never written.
    Ref<Image> image;              // the finished picture, on a child object
    Ref<Image> imageLock;          // the lock, on a child object
    Ref<Image> imageQuestion;      // the question mark, on a child object
    Color ColorDay{1, 1, 1, 1};    // background of the tile in day style
    Color ColorNight{0, 0, 0, 1};  // and in night style

    // Sets the tile up for puzzle `num`, whose stage opens at `group_need` solved puzzles, with the
    // flow that a press calls.
    void ItemParam(int num, int group_need, const Ref<MenuNotices>& flow);
    // The puzzle this tile opens, as ItemParam set it.
    int Number() const { return num; }

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "ItemScrollView"; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    friend struct MenuTestPeer;

    void CheckShowImage();
    Routine LoadTexture();
    void Press();
    // The screen y, in pixels from the bottom edge, of the tile's world position; the screen height
    // in `screenHeight`.
    float ScreenY(float& screenHeight);
    float ScreenY() {
        float screenHeight = 0;
        return ScreenY(screenHeight);
    }

    Ref<MenuNotices> uiManager;
    int num = 0;
    int group_need = 0;
    Ref<Button> tileButton;  // the tile's own button
    Ref<Image> tileBackground;    // the tile's own background; may be absent
};

}  // namespace ts
