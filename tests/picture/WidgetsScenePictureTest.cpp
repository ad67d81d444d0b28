// The widgets demo scene (assets/Scenes/widgets.json) through the real renderer: it loads, shows its
// buttons in their tints, answers a press and a drag, clips its list, and once warmed up a frame
// allocates nothing, in the scene's frame or in drawing it: held still, and with its pulse and sparks
// moving.
#include <optional>
#include <string>

#include "app/GameComponents.h"
#include "picture/ScenePicture.h"
#include "platform/core/Animator.h"
#include "platform/graphics/ParticleBurst.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/AllocationCounter.h"

namespace ts::test {
namespace {

constexpr float kStep = 1.0f / 60;

Rgba Over(const Color& c, const Color& under) {
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {byte(c.r * c.a + under.r * (1 - c.a)), byte(c.g * c.a + under.g * (1 - c.a)),
            byte(c.b * c.a + under.b * (1 - c.a)), 255};
}

class WidgetsScene : public ScenePicture {
protected:
    void SetUp() override {
        ScenePicture::SetUp();
        if (IsSkipped()) return;
        ComponentRegistry registry;
        RegisterGameComponents(registry);
        const auto fault = LoadScene(GetScene(), "widgets", registry, SceneAssets::FromResources());
        ASSERT_FALSE(fault) << fault->Text();
    }

    RectTransform& RectOf(const std::string& path) {
        SceneObject* object = GetScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<RectTransform>();
    }
    // A pixel of a button's face, beside its label: near its left end, halfway up.
    Rgba Face(const CapturedFrame& frame, const std::string& path) {
        const UiRect r = RectOf(path).ScreenRect();
        return frame.PixelAt(int(r.x + r.width * 0.06f), int(r.y + r.height * 0.5f));
    }
    CapturedFrame Run(float seconds) {
        CapturedFrame frame;
        for (float t = 0; t < seconds; t += kStep) frame = Frame(kStep);
        return frame;
    }
};

TEST_F(WidgetsScene, ShowsItsButtonsInTheirTintsAndAnswersAPressAndADrag) {
    const Color face{0.24f, 0.74f, 0.52f, 1};
    const Color background{0.07f, 0.09f, 0.17f, 1};
    CapturedFrame frame = Run(0.5f);
    ASSERT_TRUE(frame.WritePng(PicturePath("widgets_scene.png")));
    EXPECT_TRUE(Near(frame.PixelAt(3, 3), Over(background, background))) << "the camera's background";
    EXPECT_TRUE(Near(Face(frame, "Canvas/Play"), Over(face, background), 4))
        << Show(Face(frame, "Canvas/Play"));
    const Color disabled{face.r * 0.55f, face.g * 0.55f, face.b * 0.6f, 0.5f};
    EXPECT_TRUE(Near(Face(frame, "Canvas/Locked"), Over(disabled, background), 4))
        << Show(Face(frame, "Canvas/Locked"));

    // The list is clipped to its viewport: below it, where the third row of tiles lies, the panel shows.
    const UiRect list = RectOf("Canvas/Panel/List").ScreenRect();
    const UiRect tile4 = RectOf("Canvas/Panel/List/Content/Tile 4").ScreenRect();
    ASSERT_LT(tile4.y, list.y - 5) << "the third row reaches below the viewport";
    const Rgba belowList = frame.PixelAt(int(tile4.Center().x), int(list.y) - 3);
    const Rgba insideList = frame.PixelAt(int(tile4.Center().x), int(list.y) + 3);
    EXPECT_FALSE(Near(belowList, insideList, 6))
        << Show(belowList) << " against the tile's " << Show(insideList);

    // A finger held on Play tints it pressed; lifting it there clicks.
    int clicks = 0;
    GetScene().Find("Canvas/Play")->GetComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    const Vec2 play = RectOf("Canvas/Play").ScreenRect().Center();
    backend_->TouchDown(play);
    frame = Run(0.3f);
    const Color pressed{face.r * 0.7f, face.g * 0.7f, face.b * 0.7f, 1};
    EXPECT_TRUE(Near(Face(frame, "Canvas/Play"), Over(pressed, background), 4))
        << Show(Face(frame, "Canvas/Play"));
    backend_->TouchUp(play);
    frame = Run(0.3f);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Near(Face(frame, "Canvas/Play"), Over(face, background), 4)) << "back to normal";

    // Dragging a tile up by 150 pixels scrolls the list with the finger.
    const Vec2 start = RectOf("Canvas/Panel/List/Content/Tile 2").ScreenRect().Center();
    const float before = RectOf("Canvas/Panel/List/Content/Tile 0").ScreenRect().y;
    backend_->TouchDown(start);
    Frame(kStep);
    for (int i = 1; i <= 15; ++i) {
        backend_->TouchMove(start + Vec2(0, 10.0f * float(i)));
        Frame(kStep);
    }
    // The content follows the finger from where the drag began: the first move past the threshold.
    const float moved = RectOf("Canvas/Panel/List/Content/Tile 0").ScreenRect().y - before;
    EXPECT_GE(moved, 125.0f);
    EXPECT_LE(moved, 150.5f);
    // Held still for a second (the measured speed fades), then lifted: no flick, the list stays where
    // the finger left it.
    Run(1.0f);
    backend_->TouchUp(start + Vec2(0, 150));
    frame = Run(1.0f);
    ASSERT_TRUE(frame.WritePng(PicturePath("widgets_scene_scrolled.png")));
    EXPECT_NEAR(RectOf("Canvas/Panel/List/Content/Tile 0").ScreenRect().y - before, moved, 3.0f);
    EXPECT_EQ(clicks, 1) << "a drag is no click";
}

// Allocations in `frames` frames: in the scene's frame (events, updates, layout, draw lists) and in
// drawing it (meshes, particles, canvases).
struct Allocations {
    long inScene = 0;
    long inDrawing = 0;
};

TEST_F(WidgetsScene, AWarmedUpFrameAllocatesNothingWhetherStillOrMoving) {
    // Warm up over a whole pulse of the button (1.4 s): pictures uploaded, glyphs of every size the
    // pulse passes through in the atlas, buffers grown.
    Run(1.5f);
    auto* animator = GetScene().FindComponent<Animator>();
    auto* sparks = GetScene().FindComponent<ParticleBurst>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(sparks, nullptr);
    ASSERT_TRUE(animator->IsPlaying());
    ASSERT_TRUE(sparks->IsAlive());
    auto measure = [&](int frames) {
        Allocations counted;
        for (int i = 0; i < frames; ++i) {
            const long start = AllocationCount();
            GetScene().RunFrame(kStep);
            const long ran = AllocationCount();
            Draw();
            counted.inScene += ran - start;
            counted.inDrawing += AllocationCount() - ran;
        }
        return counted;
    };

    // Held still: the button's pulse and the sparks stopped.
    animator->Stop();
    sparks->simulationSpeed = 0;
    Run(0.2f);
    const Allocations still = measure(30);
    EXPECT_EQ(still.inScene, 0) << "the scene's frame, nothing moving";
    EXPECT_EQ(still.inDrawing, 0) << "drawing it, nothing moving";
    EXPECT_EQ(sparks->Particles().size(), 120u) << "the sparks were drawn all along";

    // Moving again, the same: the pulse relays its label out and the sparks are thrown anew, in the
    // memory they already have.
    animator->Play("Pulse");
    sparks->simulationSpeed = 1;
    Run(1.5f);
    const Allocations moving = measure(30);
    EXPECT_EQ(moving.inScene, 0) << "the scene's frame, pulse and sparks moving";
    EXPECT_EQ(moving.inDrawing, 0) << "drawing it, pulse and sparks moving";
}

}  // namespace
}  // namespace ts::test
