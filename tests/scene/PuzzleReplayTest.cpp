// The shipped scene run as the command line runs it: puzzle 3 opened after the first frame, a
// replayed drag turns its body, and two runs end in the same orientation.
#include <gtest/gtest.h>

#include "app/FrameLoop.h"
#include "app/GameComponents.h"
#include "app/GameHooks.h"
#include "app/Replay.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "puzzle/PuzzleObject.h"

namespace ts {
namespace {

// The body's world rotation after running the main scene with puzzle 3 and `replay` for 2 s.
std::optional<Quat> BodyAfter(const char* replay) {
    Singletons::ResetAll();
    PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "replay-test");
    Resources::Shared().SetRoot(std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets");
    auto registry = std::make_shared<ComponentRegistry>();
    RegisterGameComponents(*registry);
    RegisterJsonTemplates(Resources::Shared(), registry);

    std::vector<ReplayEvent> events;
    EXPECT_FALSE(ParseReplay(replay, "drag.txt", events));
    ReplayPlayer player(std::move(events));
    std::optional<Quat> rotation;
    {
        Scene scene(1);
        InputOf(scene).SetScreen(1080, 1920, 400);
        const auto error = LoadScene(scene, "main", *registry, SceneAssets::FromResources());
        EXPECT_FALSE(error) << error->Text();
        FrameLoop loop(scene, {.quitAt = 2.0, .puzzle = 3, .replay = &player, .openPuzzle = OpenPuzzle});
        while (!loop.Finished()) loop.RunFrame(1.0f / 60, {});
        EXPECT_FALSE(loop.Failure()) << *loop.Failure();
        if (auto* body = scene.FindComponent<PuzzleObject>()) rotation = body->GetTransform().Rotation();
        scene.Shutdown();
    }
    Singletons::ResetAll();
    return rotation;
}

TEST(PuzzleReplay, ADraggedBodyTurnsAndEndsTheSameEveryRun) {
    // After the pieces have popped in (TimeCreate 1 s), a drag to the right.
    const char* drag =
        "1.2 down 400 900\n1.25 move 450 900\n1.3 move 520 905\n1.35 move 600 910\n1.4 up 600 910\n";
    const auto still = BodyAfter("");
    const auto first = BodyAfter(drag);
    const auto second = BodyAfter(drag);
    ASSERT_TRUE(still && first && second) << "the main scene's puzzle controller made a body";
    EXPECT_EQ(*first, *second) << "bit for bit";
    EXPECT_LT(std::abs(glm::dot(*first, *still)), 0.9999f) << "the drag turned the body";
}

}  // namespace
}  // namespace ts
