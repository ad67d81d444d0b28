// The puzzle controller: creating a puzzle from its resources, the creation timer, finger moves and
// the release glide, the completion and help sequences, and removing the body.
#include <gtest/gtest.h>

#include <algorithm>

#include "PuzzleTestKit.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Texture.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts::puzzletest {
namespace {

// Writes small models and pictures into a resource folder, opens them through the controller and
// steps simulated frames, checking the body, the shared material, the saved game and a log of
// outgoing calls. Creating a puzzle starts a time with touch off; once that has run out, finger
// moves turn the body and may solve it, a release starts a glide, and help or a solution turns
// touch off again. SetBodyAngles places the body without solving, so a move, even of zero, has to
// follow. The log keeps growing, so tests clear it or look at its last entry. Destroyed objects go
// in the next frame, hence the single frames after removals.
constexpr Vec3 kX{1, 0, 0};
// Turning about the downward axis makes a move to the right lower the y angle: from 10 degrees, a
// move of 2 leaves 8.
constexpr Vec3 kDown{0, -1, 0};

// The rotation expected after a finger move, in degrees. The new turns multiply from the left, so
// they go about the world's axes however the body already lies; the sideways turn is applied
// first, then the one about x.
Quat Turned(Vec2 move, const Quat& from) {
    return AngleAxis(move.y, kX) * AngleAxis(move.x, kDown) * from;
}

// ---- creation ---------------------------------------------------------------------------------

using PuzzleCreate = PuzzleFixture;

TEST_F(PuzzleCreate, PuzzleTwelveComesFromObjectsTwelveAndTexturesTwelve) {
    // Puzzles 1 and 120 are decoys: a lookup that matched only part of the number would find one
    // of them. The differing piece names and picture sizes show which was taken.
    WriteModel(1, {{.name = "one", .centre = {0, 1, 0}}});
    WritePicture(1, 2, 2);
    WriteModel(12, {{.name = "twelve_a", .centre = {-1, 0, 0}}, {.name = "twelve_b", .centre = {1, 0, 0}}});
    WritePicture(12, 3, 5);
    WriteModel(120, {{.name = "hundred_twenty", .centre = {0, 0, 0}}});
    controller.CreatePuzzleObject(12);

    PuzzleObject* body = Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Object().Parent(), nullptr) << "the body stands at the top level";
    EXPECT_EQ(body->Controller.Get(), &controller);
    ASSERT_EQ(body->Items().size(), 2u);
    // Each item sits on a holder, and the model's piece, with its renderer, is the holder's first
    // child.
    EXPECT_EQ(body->Items()[0]->Object().Child(0).Name(), "twelve_a");
    EXPECT_EQ(body->Items()[1]->Object().Child(0).Name(), "twelve_b");
    const auto picture = material->MainTexture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 3);
    EXPECT_EQ(picture->Height(), 5);
    // The same pointer, not merely an equal picture: both requests share one loaded texture.
    EXPECT_EQ(picture, Resources::Shared().LoadDrawableTexture("Textures/12"));
    EXPECT_TRUE(picture->DrawableOnly());  // its pixels go once it is on the GPU
    EXPECT_EQ(body->Items()[0]->Object().Child(0).GetComponent<MeshRenderer>()->material, material);
    EXPECT_EQ(controller.GetPuzzleNum(), 12);
    EXPECT_EQ(log.calls, std::vector<std::string>{"effect picture 12"});
    EXPECT_TRUE(PuzzleTestPeer::Creating(controller));
}

TEST_F(PuzzleCreate, TheBodyAppearsAtTheControllersPosition) {
    controller.GetTransform().SetPosition({0.5f, -2, 3});
    PuzzleObject& body = Create(2, RowOfPieces({0, 1}));
    const Vec3 at = body.GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, 0.5f);
    EXPECT_FLOAT_EQ(at.y, -2);
    EXPECT_FLOAT_EQ(at.z, 3);
}

TEST_F(PuzzleCreate, AMissingOrBrokenModelLeavesNoBodyAndNothingFailsLater) {
    PlayOutsideTheTutorial();
    // Starts like a binary glTF file but ends inside its header. Puzzle 7 gets no model file at
    // all, so the loop covers both the missing and the broken case.
    WriteFile(folder / "Objects" / "8.glb", {'g', 'l', 'T', 'F', 2, 0, 0, 0, 99});
    for (const int num : {7, 8}) {
        log.calls.clear();
        WritePicture(num, 2, 3);
        // Counted before the creation, so a half-built body left at the top level would show.
        const std::size_t roots = scene.RootCount();
        controller.CreatePuzzleObject(num);
        EXPECT_EQ(Body(), nullptr);
        EXPECT_EQ(scene.RootCount(), roots);
        EXPECT_EQ(controller.GetPuzzleNum(), num);
        ASSERT_NE(material->MainTexture(), nullptr) << "the picture is still taken";
        EXPECT_EQ(material->MainTexture()->Height(), 3);

        // From here each call that would normally act on a body is made without one, with enough
        // frames after it for delayed steps to run too.
        FinishCreation();
        controller.TouchMove({10, 10});
        controller.EndTouch();
        backend.RunFor(1, 0.1f);
        controller.HelpPuzzle();
        controller.CompletePuzzle();
        backend.RunFor(2, 0.1f);
        controller.RemovePuzzleObject();
        backend.RunFrame(0.1f);
        // The picture call from the creation is still the only entry: completing without a body
        // reports nothing, and the save below is untouched as well.
        EXPECT_EQ(log.calls, std::vector<std::string>{"effect picture " + std::to_string(num)});
        EXPECT_EQ(log.turns, 0);
        EXPECT_FALSE(SavedGame::Shared().GetCompletePuzzle(num));
        EXPECT_TRUE(PuzzleTestPeer::TouchEnabled(controller)) << "help without a body changes nothing";
    }
}

TEST_F(PuzzleCreate, AMissingModelWhileABodyIsCurrentLeavesNoBody) {
    PuzzleObject& old = Create(1, RowOfPieces({0, 1}));
    // Turns false once the object is destroyed, so it can still be asked when the plain reference
    // to the old body may no longer be used.
    const Ref<SceneObject> oldObject(&old.Object());
    const std::size_t holders = old.Object().ChildCount();
    controller.CreatePuzzleObject(9);
    EXPECT_EQ(Body(), nullptr) << "no model, no body";
    // The old body can be read here because its destruction waits for the next frame; these checks
    // must stay above RunFrame.
    EXPECT_EQ(old.Items().size(), 2u) << "the old body is not started again";
    EXPECT_EQ(old.Object().ChildCount(), holders) << "its holders are not wrapped again";
    backend.RunFrame(0.1f);
    EXPECT_FALSE(oldObject) << "the old body is gone";
    EXPECT_EQ(controller.GetPuzzleNum(), 9);
}

TEST_F(PuzzleCreate, AMissingPictureLeavesTheMaterialWithoutOne) {
    // Stands for an earlier puzzle's picture, so the null after the first creation shows that it
    // was cleared and not just never set.
    material->SetTexture("_MainTex", std::make_shared<Texture>(2, 2));
    WriteModel(3, RowOfPieces({0, 1}));
    WriteFile(folder / "Textures" / "4.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    WriteModel(4, RowOfPieces({0, 1}));
    for (const int num : {3, 4}) {
        controller.CreatePuzzleObject(num);
        EXPECT_EQ(material->MainTexture(), nullptr) << "puzzle " << num;
        ASSERT_NE(Body(), nullptr) << "the puzzle is still created";
        EXPECT_EQ(Body()->Items().size(), 2u);
        controller.RemovePuzzleObject();
        backend.RunFrame(0);
    }
}

TEST_F(PuzzleCreate, TouchOpensOnTheFirstFrameAtWhichTheCreationTimeHasPassed) {
    PlayOutsideTheTutorial();
    // Both 0.5 and the frame time of 0.125 are exact in binary, so the fourth frame lands on the
    // limit itself, and reaching it must be enough.
    controller.TimeCreate = 0.5f;
    PuzzleObject& body = Create(5, RowOfPieces({0, 1}));
    const Quat start = body.GetTransform().Rotation();
    for (int frame = 1; frame <= 3; ++frame) {
        backend.RunFrame(0.125f);
        controller.TouchMove({10, 0});
        controller.EndTouch();
        EXPECT_FALSE(PuzzleTestPeer::TouchEnabled(controller)) << "frame " << frame;
    }
    backend.RunFrame(0.125f);
    controller.TouchMove({10, 0});
    EXPECT_TRUE(PuzzleTestPeer::TouchEnabled(controller)) << "0.5 s have passed";
    EXPECT_FALSE(PuzzleTestPeer::Creating(controller));
    EXPECT_EQ(PuzzleTestPeer::RecordedMoves(controller), std::vector<Vec2>{Vec2(10, 0)})
        << "the moves of the creation time were not recorded";
    // Had any of the three earlier moves been applied, the body would be at least 10 degrees
    // further round.
    EXPECT_LT(AngleBetween(body.GetTransform().Rotation(), Turned({10, 0}, start)), 0.01f)
        << "only the move after the creation time turned the body";
}

TEST_F(PuzzleCreate, ACreationTimeOfZeroOpensTouchInTheFirstFrame) {
    for (const float time : {0.0f, -1.0f}) {
        controller.TimeCreate = time;
        Create(6, RowOfPieces({0, 1}));
        // Even with no time to wait, touch opens in a frame's update and not inside the creation
        // call.
        EXPECT_FALSE(PuzzleTestPeer::TouchEnabled(controller));
        backend.RunFrame(1.0f / 60);
        EXPECT_TRUE(PuzzleTestPeer::TouchEnabled(controller)) << "creation time " << time;
        backend.RunFrame(1.0f / 60);
        for (const auto& item : Body()->Items()) EXPECT_TRUE(item->Object().Child(0).ActiveSelf());
        controller.CompletePuzzle();  // touch off again for the next round
        controller.RemovePuzzleObject();
        backend.RunFrame(0);
    }
}

// ---- moves and the glide ----------------------------------------------------------------------

using PuzzleGlide = PuzzleFixture;

// One release: the finger's moves, oldest first, then the expected opening move of the glide per
// 1/60 s frame, and its length in seconds.
struct GlideCase {
    std::vector<Vec2> moves;
    Vec2 glideMove;
    float glideTime;
};

TEST_F(PuzzleGlide, ReleaseGlidesFromTheLastThreeMoves) {
    PlayOutsideTheTutorial();
    // The move is 0.4 times the sum of the last three moves, and the time is 0.45 times its larger
    // component, at most 0.45 s. In the sixth case the last three add up to (0.75, -0.25), giving
    // (0.3, -0.1) and 0.45 × 0.3 = 0.135 s. Fewer than three moves are summed as they are, not
    // averaged over their number.
    const GlideCase cases[] = {
        {{{2, 0}, {3, 0}, {1, 0}}, {2.4f, 0}, 0.45f},  // 0.45 × 2.4 = 1.08 is capped
        {{{0.5f, -0.25f}}, {0.2f, -0.1f}, 0.09f},
        {{{0.25f, 0}, {0.25f, 0.5f}}, {0.2f, 0.2f}, 0.09f},
        {{{0, 0}}, {0, 0}, 0},
        {{{40, 40}, {2, 0}, {3, 0}, {1, 0}}, {2.4f, 0}, 0.45f},  // the fourth pushes the oldest out
        {{{-1, -2}, {0, -0.5f}, {0.5f, 0}, {0, -0.25f}, {0.25f, 0}}, {0.3f, -0.1f}, 0.135f},
        {{}, {0, 0}, 0},
    };
    Create(1, RowOfPieces({0, 1}));
    FinishCreation();
    for (const auto& c : cases) {
        SetBodyAngles({40, 40, 0});  // far from the solution
        for (const Vec2 move : c.moves) controller.TouchMove(move);
        EXPECT_LE(PuzzleTestPeer::RecordedMoves(controller).size(), 3u);
        controller.EndTouch();
        EXPECT_TRUE(PuzzleTestPeer::RecordedMoves(controller).empty());
        // A glide begins even when nothing was recorded; with a time of zero, it is over by the
        // next frame.
        EXPECT_TRUE(PuzzleTestPeer::Gliding(controller));
        const Vec2 glide = PuzzleTestPeer::GlideMove(controller);
        EXPECT_NEAR(glide.x, c.glideMove.x, 1e-6f) << c.moves.size() << " moves";
        EXPECT_NEAR(glide.y, c.glideMove.y, 1e-6f) << c.moves.size() << " moves";
        EXPECT_NEAR(PuzzleTestPeer::GlideTime(controller), c.glideTime, 1e-6f) << c.moves.size() << " moves";
        // Frames of 1/60 s, the frame time the next case's moves are recorded with: the figures above
        // hold at 60 frames a second (at other rates the start move is scaled, GlideFrameRateTest).
        backend.RunFor(0.5f, 1.0f / 60);
        EXPECT_FALSE(PuzzleTestPeer::Gliding(controller));
    }
}

TEST_F(PuzzleGlide, GlideTurnsByAShrinkingMoveEachFrameAndEndsAfterItsTime) {
    PlayOutsideTheTutorial();
    PuzzleObject& body = Create(1, RowOfPieces({0, 1}));
    FinishCreation();
    SetBodyAngles({40, 40, 0});
    for (const Vec2 move : {Vec2(2, 0), Vec2(3, 0), Vec2(1, 0)}) controller.TouchMove(move);
    controller.EndTouch();  // recorded at 60 frames a second: (2.4, 0) per 1/60 s frame over 0.45 s

    Quat expected = body.GetTransform().Rotation();
    // A fifth of the 0.45 s glide. The factor f is the share of the time still left after the
    // frame, so the first frame turns by 2.4 × 0.8 × 5.4, about 10.4 degrees.
    const float step = 0.09f;  // five frames: f = 0.8, 0.6, 0.4, 0.2, then 0 and the glide ends
    for (const float f : {0.8f, 0.6f, 0.4f, 0.2f, 0.0f}) {
        ASSERT_TRUE(PuzzleTestPeer::Gliding(controller));
        backend.RunFrame(step);
        // Each frame turns by its share of a 1/60 s frame: 5.4 of them. Turns of ten degrees may differ
        // from the expected ones in the quaternion's last bit, which AngleBetween reads as 0.04 degrees.
        expected = Turned({2.4f * f * (step * 60), 0}, expected);
        EXPECT_LT(AngleBetween(body.GetTransform().Rotation(), expected), 0.05f) << "f = " << f;
    }
    const Quat end = body.GetTransform().Rotation();
    // Taken after the last expected turn, to count what the next three frames still send to the
    // body.
    const int turns = log.turns;
    backend.RunFrames(3, step);
    EXPECT_FALSE(PuzzleTestPeer::Gliding(controller));
    EXPECT_LT(AngleBetween(body.GetTransform().Rotation(), end), 1e-4f);
    EXPECT_LE(log.turns, turns + 1) << "at most a closing frame of zero move";
}

TEST_F(PuzzleGlide, AReleaseWithoutMovementEndsTheGlideNextFrameWithoutATurn) {
    PlayOutsideTheTutorial();
    PuzzleObject& body = Create(1, RowOfPieces({0, 1}));
    FinishCreation();
    controller.TouchMove({0, 0});  // what a touch that never moved sends
    controller.EndTouch();
    EXPECT_EQ(PuzzleTestPeer::GlideTime(controller), 0.0f);
    const Quat before = body.GetTransform().Rotation();
    const int turns = log.turns;
    backend.RunFrame(1.0f / 60);
    EXPECT_FALSE(PuzzleTestPeer::Gliding(controller));
    EXPECT_EQ(body.GetTransform().Rotation(), before);
    // The count catches even a turn by zero, which the unchanged rotation could not reveal.
    EXPECT_EQ(log.turns, turns);
}

TEST_F(PuzzleGlide, AnyMoveStopsTheGlideAtOnce) {
    PlayOutsideTheTutorial();
    PuzzleObject& body = Create(1, RowOfPieces({0, 1}));
    FinishCreation();
    SetBodyAngles({40, 40, 0});
    // Gives a glide of (2, 2) at the full 0.45 s, so one frame of 0.05 s leaves it well under way.
    controller.TouchMove({5, 5});
    controller.EndTouch();
    backend.RunFrame(0.05f);
    ASSERT_TRUE(PuzzleTestPeer::Gliding(controller));
    controller.TouchMove({0, 0});  // a new touch begins
    EXPECT_FALSE(PuzzleTestPeer::Gliding(controller));
    const Quat held = body.GetTransform().Rotation();
    // These 0.25 s lie within the 0.4 s the glide had left, so a glide that had only paused would
    // still move the body.
    backend.RunFrames(5, 0.05f);
    EXPECT_EQ(body.GetTransform().Rotation(), held);
}

TEST_F(PuzzleGlide, MovesAndReleasesAreIgnoredWhileTouchIsDisabled) {
    PlayOutsideTheTutorial();
    // During the creation time of the first puzzle of a run.
    PuzzleObject* body = &Create(1, RowOfPieces({0, 1}));
    // Sends a move and a release, then requires the rotation, the recorded moves and the glide to
    // be exactly as they were. The situation's name goes into any failure message.
    auto expectIgnored = [&](const char* situation) {
        const Quat before = body->GetTransform().Rotation();
        const auto recorded = PuzzleTestPeer::RecordedMoves(controller);
        const bool gliding = PuzzleTestPeer::Gliding(controller);
        controller.TouchMove({10, -10});
        controller.EndTouch();
        EXPECT_EQ(body->GetTransform().Rotation(), before) << situation;
        EXPECT_EQ(PuzzleTestPeer::RecordedMoves(controller), recorded) << situation;
        EXPECT_EQ(PuzzleTestPeer::Gliding(controller), gliding) << situation;
    };
    expectIgnored("creation of the first puzzle");

    // During help.
    FinishCreation();
    SetBodyAngles({40, 40, 0});
    // No release follows, so the move stays recorded and the later check can tell whether help
    // kept it.
    controller.TouchMove({1, 1});
    controller.HelpPuzzle();
    EXPECT_FALSE(PuzzleTestPeer::Gliding(controller));
    backend.RunFrame(0.1f);
    expectIgnored("help");
    EXPECT_EQ(PuzzleTestPeer::RecordedMoves(controller), std::vector<Vec2>{Vec2(1, 1)})
        << "help keeps the recorded moves";
    backend.RunFor(1.0f, 0.1f);
    EXPECT_TRUE(PuzzleTestPeer::TouchEnabled(controller)) << "TimeHelp seconds later";

    // After the solution.
    SetBodyAngles({1, 1, 0});
    controller.TouchMove({0, 0});
    ASSERT_EQ(log.calls.back(), "analytics 1 rolling=1");
    backend.RunFor(2.0f, 0.1f);
    expectIgnored("after the solution");

    // During the creation time of a puzzle opened after a solved one.
    controller.RemovePuzzleObject();
    backend.RunFrame(0);
    // The body of the solved puzzle is gone by now, so the lambda must be given the new one before
    // it runs again.
    body = &Create(2, RowOfPieces({0, 1}));
    expectIgnored("creation after a solved puzzle");
}

TEST_F(PuzzleGlide, OutsideTheTutorialAGlideThroughTheSolutionDoesNotSolve) {
    for (const bool tutorial : {false, true}) {
        if (!tutorial) PlayOutsideTheTutorial();
        // The first round left the tutorial in the saved game; deleting the key brings it back for
        // the second.
        if (tutorial) SPlayerPrefs::DeleteKey(SaveKeys::Tutorial);
        ASSERT_EQ(SavedGame::Shared().GetTutorial(), tutorial);
        log.calls.clear();
        Create(tutorial ? 0 : 3, RowOfPieces({-1, 1}));
        FinishCreation();
        SetBodyAngles({0, 10, 0});
        // Three finger moves of -2 degrees about y: y = 4, not yet solved.
        for (int i = 0; i < 3; ++i) controller.TouchMove({2, 0});
        ASSERT_NEAR(BodyAngles().y, 4, 1e-3f);
        ASSERT_TRUE(log.calls.empty() || log.calls.back().rfind("effect picture", 0) == 0);
        controller.EndTouch();  // 2.4 per frame at first: sweeps through y = 0
        float nearest = 360;
        // Thirty frames are 0.5 s, longer than the 0.45 s glide. Left alone, its shrinking turns
        // add up to about 31 degrees and carry y from 4 to about 333.
        for (int frame = 0; frame < 30; ++frame) {
            backend.RunFrame(1.0f / 60);
            nearest = std::min(nearest, PuzzleTestPeer::Distance(BodyAngles()));
        }
        // Searches the whole log, since calls made at the end of the roll may follow the report.
        const bool solved =
            std::find(log.calls.begin(), log.calls.end(),
                      "analytics " + std::to_string(tutorial ? 0 : 3) + " rolling=1") != log.calls.end();
        EXPECT_EQ(solved, tutorial);
        if (!tutorial) {
            EXPECT_LT(nearest, 3) << "the glide passed within the snap distance";
            EXPECT_GT(BodyAngles().y, 180) << "and carried the body through to the other side";
        }
        controller.RemovePuzzleObject();
        backend.RunFrame(0);
    }
}

// ---- completion, help and removal -------------------------------------------------------------

class PuzzleComplete : public PuzzleFixture {
protected:
    // Puzzle 9 made, its touch open, then solved by a finger move just off its solution; the log
    // holds what the solution called.
    PuzzleObject& CreateAndSolveNine() {
        PuzzleObject& body = Create(9, RowOfPieces({-1, 1}));
        FinishCreation();
        log.calls.clear();
        // The x and y angles are 0.5 and 1 degree off, 1.5 in all, so the zero move solves. The
        // 100 degrees about z do not hinder that and leave the completion a roll to perform.
        SetBodyAngles({0.5f, 359, 100});
        controller.TouchMove({0, 0});
        return body;
    }
};

TEST_F(PuzzleComplete, SolutionCallsComeInOrderAndTheEffectAfterTheRoll) {
    PlayOutsideTheTutorial();
    // With frames of 0.125 s, the roll ends exactly on the fourth.
    controller.TimeCompleteRotate = 0.5f;
    PuzzleObject& body = CreateAndSolveNine();
    // The order shows in the entries: the game is saved before the flow is told, and the roll
    // starts between that call and the analytics one.
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"flow before saved=1 rolling=0", "analytics 9 rolling=1"}));
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(9));
    EXPECT_FALSE(PuzzleTestPeer::TouchEnabled(controller));
    EXPECT_TRUE(PuzzleTestPeer::Rolling(body));

    backend.RunFrames(3, 0.125f);  // 0.375 s
    EXPECT_EQ(log.calls.size(), 2u);
    backend.RunFrame(0.125f);  // 0.5 s: the roll ends and the routine resumes
    EXPECT_EQ(log.calls, (std::vector<std::string>{"flow before saved=1 rolling=0", "analytics 9 rolling=1",
                                                   "effect", "flow after"}));
    EXPECT_FALSE(PuzzleTestPeer::Rolling(body));
    EXPECT_NEAR(BodyAngles().z, 0, 1e-3f);
    backend.RunFor(3, 0.1f);
    // Three more seconds add nothing, so the completion routine runs its closing calls once.
    EXPECT_EQ(log.calls.size(), 4u);
    EXPECT_FALSE(PuzzleTestPeer::TouchEnabled(controller)) << "touch stays off until the next puzzle";
}

TEST_F(PuzzleComplete, APuzzleSolvedAgainIsReportedAgain) {
    PlayOutsideTheTutorial();
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit + 1));
        CreateAndSolveNine();
        // The second time the saved game already had it: recorded and reported all the same.
        EXPECT_EQ(log.calls,
                  (std::vector<std::string>{"flow before saved=1 rolling=0", "analytics 9 rolling=1"}));
        backend.RunFor(1.5f, 0.1f);
        controller.RemovePuzzleObject();
        backend.RunFrame(0.1f);
    }
}

TEST_F(PuzzleComplete, AReleaseGlideStopsAtTheSolution) {
    PlayOutsideTheTutorial();
    Create(9, RowOfPieces({-1, 1}));
    FinishCreation();
    SetBodyAngles({40, 40, 0});
    controller.TouchMove({3, 0});
    controller.EndTouch();
    SetBodyAngles({1, 1, 0});
    // Called directly, because a solving TouchMove would stop the glide by itself and hide whether
    // the completion does.
    controller.CompletePuzzle();
    EXPECT_FALSE(PuzzleTestPeer::Gliding(controller));
}

TEST_F(PuzzleComplete, WithoutAnalyticsFlowOrEffectTheSolutionStillCompletes) {
    PlayOutsideTheTutorial();
    controller.uiManager = nullptr;
    controller.Effects = nullptr;
    // The controller has no field to clear for analytics; it is found through its shared instance,
    // which disappears with its object in the next frame.
    analytics.Object().Destroy();
    backend.RunFrame(0);
    ASSERT_EQ(AnalyticsController::Shared(), nullptr);
    PuzzleObject& body = Create(11, RowOfPieces({-1, 1}));
    FinishCreation();
    SetBodyAngles({1, 1, 0});
    controller.TouchMove({0, 0});
    EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(11));
    EXPECT_TRUE(PuzzleTestPeer::Rolling(body));
    backend.RunFor(2, 0.1f);
    // Even the picture call of the creation is missing, because Effects was cleared before the
    // puzzle was made.
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(PuzzleComplete, HelpTurnsTheBodyWhileTouchIsOffForTheHelpTime) {
    PlayOutsideTheTutorial();
    controller.TimeHelp = 0.5f;
    PuzzleObject& body = Create(12, RowOfPieces({-1, 1}));
    FinishCreation();
    SetBodyAngles({40, 300, 0});
    // The move and release start a glide, so that help has one to stop.
    controller.TouchMove({1, 0});
    controller.EndTouch();
    controller.HelpPuzzle();
    EXPECT_FALSE(PuzzleTestPeer::Gliding(controller));
    EXPECT_FALSE(PuzzleTestPeer::TouchEnabled(controller));
    EXPECT_TRUE(PuzzleTestPeer::Helping(body));
    backend.RunFrames(3, 0.125f);
    EXPECT_FALSE(PuzzleTestPeer::TouchEnabled(controller));
    backend.RunFrame(0.125f);
    EXPECT_TRUE(PuzzleTestPeer::TouchEnabled(controller));
    // Help leaves the body upright, 45 degrees from the solution about y: near enough to see the
    // way, but well outside the snap distance, so the player still has to finish.
    EXPECT_LT(AngleBetween(body.GetTransform().Rotation(), FromEuler({0, 45, 0})), 0.001f);
    EXPECT_TRUE(log.calls.back().rfind("effect picture", 0) == 0) << "help never completes";
}

TEST_F(PuzzleComplete, RemovingTheBodyKeepsTheNumberAndTheRoutines) {
    PlayOutsideTheTutorial();
    Create(13, RowOfPieces({-1, 1}));
    FinishCreation();
    SetBodyAngles({1, 1, 0});
    controller.TouchMove({0, 0});
    // Counted while the body still stands, so its removal must lower the number by exactly one.
    const std::size_t roots = scene.RootCount();
    controller.RemovePuzzleObject();
    EXPECT_EQ(Body(), nullptr);
    controller.RemovePuzzleObject();  // twice is harmless
    backend.RunFrame(0.1f);
    EXPECT_EQ(scene.RootCount(), roots - 1) << "the body went with its holders and pieces";
    EXPECT_EQ(controller.GetPuzzleNum(), 13);
    // Lets the wait in the completion routine run out with no body left to roll; its last call to
    // the flow must come all the same.
    backend.RunFor(1.0f, 0.1f);
    EXPECT_EQ(log.calls.back(), "flow after") << "the completion routine outlives the body";
    // With no body, moves, a release and help must pass without harm, and none of them may change
    // the puzzle's number.
    controller.TouchMove({1, 1});
    controller.EndTouch();
    controller.HelpPuzzle();
    backend.RunFor(1.0f, 0.1f);
    EXPECT_EQ(controller.GetPuzzleNum(), 13);
}

}  // namespace
}  // namespace ts::puzzletest
