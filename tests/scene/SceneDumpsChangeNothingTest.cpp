// --dump-scene only looks: the shipped tutorial replay, run with a dump every quarter second and
// without any, ends in the same scene bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "MainSceneKit.h"
#include "app/FrameLoop.h"
#include "app/GameHooks.h"
#include "app/Replay.h"
#include "app/SceneStateDump.h"
#include "platform/scene/SceneDump.h"
#include "puzzle/PuzzleObject.h"
#include "store/TempFolder.h"

namespace ts::scenetest {
namespace {

// Holds copies and no pointers into the scene, because each run's game is gone by the time the two
// results are compared.
struct EndState {
    std::string scene;  // the full debug dump: every setting, floats to the last bit
    std::string state;  // the --dump-scene view
    std::optional<Quat> body;
    bool solved = false;
    std::uint64_t frames = 0;
};

// Plays the replay with a fixed frame step until the loop finishes, then copies out what the
// comparison needs. If the main scene does not load, the result keeps an empty body, which stops
// the test at its ASSERT.
EndState RunTutorial(const std::vector<SceneDumpRequest>& dumps) {
    std::ifstream in(ShippedAssets() / "Replays" / "tutorial.txt", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<ReplayEvent> events;
    const auto fault = ParseReplay(text, "tutorial.txt", events);
    EXPECT_FALSE(fault) << fault->Text();
    // The loop is given a pointer to this player, so it is declared before the loop and destroyed
    // after it.
    ReplayPlayer player(std::move(events));

    EndState end;
    MainScene game;
    if (!game.LoadMain(1080, 1920, 0)) return end;
    FrameLoop loop(
        *game.scene,
        {.quitAt = 3.5, .puzzle = 0, .sceneDumps = dumps, .replay = &player, .openPuzzle = OpenPuzzle});
    while (!loop.Finished()) loop.RunFrame(0.0166667f, {});
    EXPECT_FALSE(loop.Failure());
    EXPECT_TRUE(loop.UnwrittenSceneDumps().empty());
    EXPECT_TRUE(loop.MissedSceneDumps().empty());
    end.scene = DumpScene(*game.scene);
    end.state = DumpSceneState(*game.scene);
    if (const auto* body = game.scene->FindComponent<PuzzleObject>())
        end.body = body->GetTransform().Rotation();
    end.solved = SavedGame::Shared().GetCompletePuzzle(0);
    end.frames = game.scene->Time().frameCount;
    return end;
}

TEST(SceneDumps, ChangeNothingInTheRun) {
    test::TempFolder folder;
    std::vector<SceneDumpRequest> dumps;
    // Asks for 14 dumps at 0, 0.25 and so on up to 13 * 0.25 = 3.25 seconds, all before the quit
    // at 3.5.
    for (int i = 0; i <= 13; ++i) dumps.push_back({i * 0.25, folder / ("at-" + std::to_string(i) + ".json")});
    const EndState plain = RunTutorial({});
    const EndState dumped = RunTutorial(dumps);
    // Fatal, because the memcmp below dereferences both optionals.
    ASSERT_TRUE(plain.body && dumped.body) << "the tutorial body was made";
    // Without this, two runs that both did nothing would also compare equal.
    EXPECT_TRUE(plain.solved) << "the replay solves the tutorial, so the run went through play";
    EXPECT_EQ(dumped.solved, plain.solved);
    EXPECT_EQ(dumped.frames, plain.frames);
    // Comparing bytes also tells 0.0 from -0.0, which == on floats would treat as the same.
    EXPECT_EQ(std::memcmp(&*dumped.body, &*plain.body, sizeof(Quat)), 0) << "the body's turn, bit for bit";
    EXPECT_EQ(dumped.scene, plain.scene);
    EXPECT_EQ(dumped.state, plain.state);
    // Shows that the second run really wrote its dumps, so the equal results come from a run that
    // did the extra work.
    for (const auto& d : dumps) EXPECT_TRUE(std::filesystem::is_regular_file(d.file)) << d.file;
}

}  // namespace
}  // namespace ts::scenetest
