// The shipped tutorial replay, assets/Replays/tutorial.txt, run as `turnshard --headless --replay ...
// --fixed-dt 0.0166667` runs it on a first run: the main scene on the headless screen, the tutorial
// puzzle opened by the game flow as it starts, the replay's drag fed frame by frame. The drag
// swings the body about the vertical only and solves it; two runs end bit for bit alike.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "MainSceneKit.h"
#include "app/FrameLoop.h"
#include "app/Replay.h"
#include "puzzle/PuzzleObject.h"

namespace ts::scenetest {
namespace {

constexpr float kStep = 0.0166667f;  // as --fixed-dt 0.0166667
constexpr double kQuitAt = 3.5;

struct TutorialRun {
    bool tutorialAtStart = false;
    std::optional<Vec3> startAngles;  // when touch opened
    std::optional<double> solvedAt;   // scene seconds
    double fingerLiftedAt = 0;
    bool swungOnlyAboutTheVertical = true;
    std::optional<Vec3> endAngles;
};

TutorialRun RunTutorialReplay() {
    TutorialRun run;
    std::ifstream in(ShippedAssets() / "Replays" / "tutorial.txt", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<ReplayEvent> events;
    const auto fault = ParseReplay(text, "tutorial.txt", events);
    EXPECT_FALSE(fault) << fault->Text();
    EXPECT_FALSE(events.empty());
    for (const auto& e : events)
        if (e.event.kind == PlatformEvent::Kind::FingerUp) run.fingerLiftedAt = e.time;
    ReplayPlayer player(std::move(events));

    MainScene game;
    if (!game.LoadMain(1080, 1920, 0)) return run;  // the headless screen, no density reported
    Scene& scene = *game.scene;
    run.tutorialAtStart = SavedGame::Shared().GetTutorial();
    FrameLoop loop(scene, {.quitAt = kQuitAt, .replay = &player});
    while (!loop.Finished()) {
        loop.RunFrame(kStep, {});
        const auto* body = scene.FindComponent<PuzzleObject>();
        if (!body) continue;
        const Vec3 e = body->GetTransform().EulerAngles();
        if (!run.startAngles && scene.Time().time >= 1.2) run.startAngles = e;
        if (!run.solvedAt && SavedGame::Shared().GetCompletePuzzle(0)) run.solvedAt = scene.Time().time;
        // Before the solution: x stays 0 and y between 0 and 90 (the roll afterwards turns z).
        if (!run.solvedAt && (std::abs(e.x) > 1e-3f || e.y < -1e-3f || e.y > 90 + 1e-3f))
            run.swungOnlyAboutTheVertical = false;
        run.endAngles = e;
    }
    EXPECT_FALSE(loop.Failure()) << *loop.Failure();
    return run;
}

TEST(TutorialReplay, TheShippedDragSolvesTheTutorialPuzzleTheSameWayEveryRun) {
    const TutorialRun first = RunTutorialReplay();
    const TutorialRun second = RunTutorialReplay();
    for (const TutorialRun* run : {&first, &second}) {
        EXPECT_TRUE(run->tutorialAtStart) << "a fresh saved game is a first run";
        ASSERT_TRUE(run->startAngles && run->endAngles) << "the main scene made the tutorial body";
        EXPECT_NEAR(run->startAngles->y, 90, 1e-3) << "the tutorial body starts swung a quarter turn";
        ASSERT_TRUE(run->solvedAt) << "the drag solved the puzzle";
        EXPECT_LT(*run->solvedAt, run->fingerLiftedAt) << "by a finger move, before the finger lifted";
        EXPECT_TRUE(run->swungOnlyAboutTheVertical);
        const Vec3 end = *run->endAngles;
        EXPECT_EQ(end.x, 0.0f);
        EXPECT_EQ(end.y, 0.0f);
        EXPECT_LT(std::min(end.z, 360 - end.z), 1e-3f) << "rolled upright by the end";
    }
    ASSERT_TRUE(first.endAngles && second.endAngles);
    EXPECT_EQ(*first.endAngles, *second.endAngles) << "bit for bit";
    EXPECT_EQ(first.solvedAt, second.solvedAt) << "in the same frame";
}

}  // namespace
}  // namespace ts::scenetest
