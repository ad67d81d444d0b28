// The puzzle body: scattering the pieces, the start orientation, turning under the normal and the
// tutorial rule, the distance to the solution and the snap, the final roll and the help turn.
#include <gtest/gtest.h>

#include <cmath>

#include "PuzzleTestKit.h"
#include "platform/core/Random.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "puzzle/PuzzleItem.h"

namespace ts::puzzletest {
namespace {

// A sideways drag turns about kDown and an upward one about kX. Because kDown points along minus
// y, a positive move.x lowers the y angle: 45 moved by 10 reads 35.
constexpr Vec3 kX{1, 0, 0};
constexpr Vec3 kDown{0, -1, 0};

// Compares the turn itself, not the four components, so a quaternion and its negative count as
// equal. The bound is strict and in degrees.
void ExpectSameTurn(const Quat& actual, const Quat& expected, float degrees = 0.01f) {
    EXPECT_LT(AngleBetween(actual, expected), degrees);
}

// The holder is the item's own scene object, and the model piece hangs below it as child 0. The
// index is not checked, so i must be below Items().size().
SceneObject& Holder(PuzzleObject& body, std::size_t i) {
    return body.Items()[i]->Object();
}

// ---- distance ---------------------------------------------------------------------------------

struct DistanceCase {
    Vec3 angle;
    float distance;
};

// Each of x and y adds min(a, 360 - a), and z adds nothing. For {300, 200, 17} that is 60 + 160 =
// 220, and {0, 180} against {0, 181} shows the fold at the half turn.
TEST(PuzzleDistance, CountsTheTiltsAboutXAndYFromWhicheverSideIsNearer) {
    const DistanceCase cases[] = {
        {{0, 359, 40}, 1}, {{2, 1, 0}, 3},   {{2, 0.9f, 0}, 2.9f}, {{0, 180, 0}, 180}, {{0, 181, 0}, 179},
        {{270, 0, 0}, 90}, {{0, 0, 250}, 0}, {{359, 1, 0}, 2},     {{90, 90, 0}, 180}, {{300, 200, 17}, 220},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PuzzleTestPeer::Distance(c.angle), c.distance) << Show(c.angle);
}

// ---- scattering -------------------------------------------------------------------------------

using PuzzleScatter = PuzzleFixture;

TEST_F(PuzzleScatter, WrapsEveryPieceInAHolderAtItsCentreInModelOrder) {
    const std::vector<TestPiece> pieces = {{.name = "a", .centre = {-1, 0.5f, 0}},
                                           {.name = "b", .centre = {1.5f, -0.5f, 0}},
                                           {.name = "c", .centre = {0, 2, 0}}};
    PuzzleObject& body = Create(3, pieces);
    SceneObject& root = body.Object();
    ASSERT_EQ(root.ChildCount(), 3u);
    ASSERT_EQ(body.Items().size(), 3u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SceneObject& holder = Holder(body, i);
        // Comparing addresses ties three orders together: the root's children, Items() and the
        // list written to the model.
        EXPECT_EQ(&root.Child(i), &holder) << "holders follow the model's order";
        ASSERT_EQ(holder.ChildCount(), 1u);
        SceneObject& piece = holder.Child(0);
        EXPECT_EQ(piece.Name(), pieces[i].name);
        // Only x and y are compared, since z holds the random depth that scattering gave the
        // holder.
        const Vec3 at = holder.GetTransform().LocalPosition();
        EXPECT_FLOAT_EQ(at.x, pieces[i].centre.x);
        EXPECT_FLOAT_EQ(at.y, pieces[i].centre.y);
        // The piece kept its place at the move: it sits on its holder.
        EXPECT_LT(glm::length(piece.GetTransform().LocalPosition()), 1e-5f);
        auto* renderer = piece.GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // Pointer equality: the pieces share the one material set on the controller rather than a
        // copy with the same values.
        EXPECT_EQ(renderer->material, material);
        EXPECT_FALSE(renderer->castShadows);
    }
}

TEST_F(PuzzleScatter, DepthsAlternateSidesWithinTheCurvesShareOfTheRadius) {
    // Centres at 0, 1, 2, 3 and 4 from the origin: R = 4, k = 1 - d / 4.
    const std::vector<float> xs = {0, 1, 2, 3, 4, 0.5f, 1.5f, 2.5f};
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        // Seeding must come before Create, because creation draws the depths. Twenty seeds test
        // the bounds against many draws.
        scene.Rand().Seed(seed);
        PuzzleObject& body = Create(static_cast<int>(seed), RowOfPieces(xs));
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const float depth = Holder(body, i).GetTransform().LocalPosition().z;
            // The farthest piece sets R = 4, so the room shrinks linearly outwards: the piece at
            // 1.5 may go 2.5 deep and the one at 2.5 only 1.5.
            const float range = 4 * (1 - xs[i] / 4);
            if (i % 2 == 0) {
                EXPECT_LE(depth, 0.0f) << "piece " << i << " falls on the near side";
                EXPECT_GE(depth, -range) << "piece " << i;
            } else {
                EXPECT_GE(depth, 0.0f) << "piece " << i << " falls on the far side";
                EXPECT_LE(depth, range) << "piece " << i;
            }
        }
        // Index 4 sits at x = 4, which is R itself, so its range is 0 and the exact comparison
        // holds for every seed.
        EXPECT_EQ(Holder(body, 4).GetTransform().LocalPosition().z, 0.0f) << "the rim piece gets no depth";
        controller.RemovePuzzleObject();
        // A frame of zero length lets the loop run once between two bodies without moving time on.
        backend.RunFrame(0);
    }
}

TEST_F(PuzzleScatter, TheCurveSetsTheSpreadFromRimToCentre) {
    // Curve at 0 (rim) 0.5, at 1 (centre) 0.25: the rim piece may go 0.5 R deep, the centre one 0.25 R.
    controller.SphereCurve = AnimationCurve::Linear(0, 0.5f, 1, 0.25f);
    // The largest depth over all seeds is kept as an absolute value, since piece 0 goes to the
    // near side and piece 1 to the far side.
    float widestRim = 0, widestCentre = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        scene.Rand().Seed(seed);
        PuzzleObject& body = Create(1, RowOfPieces({0, 2}));  // R = 2
        widestCentre = std::max(widestCentre, std::abs(Holder(body, 0).GetTransform().LocalPosition().z));
        widestRim = std::max(widestRim, std::abs(Holder(body, 1).GetTransform().LocalPosition().z));
        controller.RemovePuzzleObject();
        backend.RunFrame(0);
    }
    EXPECT_LE(widestCentre, 0.5f);
    // With R = 2 the limits are 0.25 * 2 = 0.5 and 0.5 * 2 = 1. The upper bounds catch too wide a
    // spread; these lower ones catch a spread that never comes near its limit.
    EXPECT_GT(widestCentre, 0.4f);
    EXPECT_LE(widestRim, 1.0f);
    EXPECT_GT(widestRim, 0.8f);
}

// Here R is 0, so a share computed as distance over radius would be 0 / 0. A NaN depth would fail
// the equality below.
TEST_F(PuzzleScatter, PiecesAllAtTheOriginGetDepthZero) {
    PuzzleObject& body = Create(2, RowOfPieces({0, 0, 0}));
    for (std::size_t i = 0; i < 3; ++i) {
        const Vec3 at = Holder(body, i).GetTransform().LocalPosition();
        EXPECT_EQ(at, Vec3(0, 0, 0)) << Show(at);
    }
}

TEST_F(PuzzleScatter, AModelWithoutPiecesGivesAnEmptyBodyThatStillTurnsAndSolves) {
    PlayOutsideTheTutorial();
    PuzzleObject& body = Create(4, {});
    EXPECT_TRUE(body.Items().empty());
    FinishCreation();
    // The tilt is 1 + 1 = 2, below the snap limit of 3, so a move of zero is enough to solve.
    SetBodyAngles({1, 1, 0});
    controller.TouchMove({0, 0});
    // rolling=1 is captured at the moment of the call, so the final roll has already begun when
    // the progress is sent.
    EXPECT_EQ(log.calls.back(), "analytics 4 rolling=1");
}

TEST_F(PuzzleScatter, PiecesPopInOneByOneWithinTheCreationTime) {
    controller.TimeCreate = 1;
    PuzzleObject& body = Create(5, RowOfPieces({0, 1, 2, 3, 4, 5}));
    // -1 marks a piece not seen yet. The loop fills an entry only while it is negative, so it
    // keeps the first time the piece was active.
    std::vector<double> shown(6, -1);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FALSE(Holder(body, i).Child(0).ActiveSelf()) << "piece " << i;
    // 70 frames of 1/60 s cover about 1.17 s, a little more than the creation time of 1 s.
    for (int frame = 0; frame < 70; ++frame) {
        backend.RunFrame(1.0f / 60);
        for (std::size_t i = 0; i < 6; ++i)
            if (shown[i] < 0 && Holder(body, i).Child(0).ActiveSelf()) shown[i] = scene.Time().time;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_GT(shown[i], 0) << "piece " << i << " appeared";
        // Activity is sampled only after a frame, so a piece due at the very end may be seen one
        // frame late. The last term covers rounding.
        EXPECT_LE(shown[i], 1.0 + 1.0 / 60 + 1e-6) << "piece " << i;
    }
    EXPECT_NE(*std::min_element(shown.begin(), shown.end()), *std::max_element(shown.begin(), shown.end()))
        << "each piece waits its own random time";
}

// ---- start orientation ------------------------------------------------------------------------

using PuzzleStart = PuzzleFixture;

TEST_F(PuzzleStart, DrawsTiltsOfThirtyToNinetyDegreesInTheGamesOrder) {
    PlayOutsideTheTutorial();
    // Indexed by the signs of x and y; thirty seeds must fill all four cells.
    bool sawSign[2][2] = {};
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        scene.Rand().Seed(seed);
        PuzzleObject& body = Create(6, RowOfPieces({0, 1}));
        // Replay: a depth and a wait per piece, then s1, x, s2, y.
        Random replay(seed);
        // Two pieces with two draws each make four values to skip. Adding a draw to the creation,
        // or changing the order, shifts every value after it and breaks this replay.
        for (int draw = 0; draw < 4; ++draw) replay.Value();
        const float s1 = replay.Range(0.0f, 2.0f);
        const float x = s1 > 1 ? replay.Range(-90.0f, -30.0f) : replay.Range(30.0f, 90.0f);
        const float s2 = replay.Range(0.0f, 2.0f);
        const float y = s2 > 1 ? replay.Range(-90.0f, -30.0f) : replay.Range(30.0f, 90.0f);
        ASSERT_GE(std::abs(x), 30.0f);
        ASSERT_LE(std::abs(x), 90.0f);
        sawSign[x > 0][y > 0] = true;
        // The product applies from right to left: first x degrees about down, then y degrees about
        // world right. So the value called x turns about the vertical axis.
        const Quat expected = AngleAxis(y, kX) * AngleAxis(x, kDown);
        ExpectSameTurn(body.GetTransform().Rotation(), expected);
        controller.RemovePuzzleObject();
        backend.RunFrame(0);
    }
    for (auto& row : sawSign)
        for (bool seen : row) EXPECT_TRUE(seen) << "every combination of sides occurs";
}

// The tutorial flag is left unset here, which selects the fixed start of 90 instead of random
// tilts. The exact log shows that creation reports the picture and no completion.
TEST_F(PuzzleStart, TheTutorialBodySwingsToNinetyAndDoesNotSolveThere) {
    PuzzleObject& body = Create(0, RowOfPieces({-1, 1}));
    const Vec3 e = body.GetTransform().EulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-4f);
    EXPECT_NEAR(e.y, 90, 1e-3f);
    EXPECT_EQ(log.calls, std::vector<std::string>{"effect picture 0"});
}

TEST_F(PuzzleStart, StartTurnNeverSolvesEvenAtTheSolution) {
    // A tutorial model turned -90 about y by itself starts exactly solved, yet nothing completes.
    WriteModel(8, RowOfPieces({-1, 1}), AngleAxis(-90, {0, 1, 0}));
    WritePicture(8);
    controller.CreatePuzzleObject(8);
    ASSERT_NE(Body(), nullptr);
    EXPECT_LT(PuzzleTestPeer::Distance(BodyAngles()), 0.01f);
    for (const auto& call : log.calls) EXPECT_EQ(call.find("flow before"), std::string::npos) << call;
}

// ---- turning ----------------------------------------------------------------------------------

using PuzzleTurn = PuzzleFixture;

TEST_F(PuzzleTurn, MoveTurnsAboutWorldDownThenWorldRightAndPiecesStayUpright) {
    PlayOutsideTheTutorial();
    PuzzleObject& body = Create(9, RowOfPieces({-2, 0, 2}));
    // The starting roll of 30 makes the z read back after the move differ from zero, so the checks
    // on the pieces are not met by an identity rotation.
    SetBodyAngles({0, 0, 30});
    const Quat before = body.GetTransform().Rotation();
    const int turns = log.turns;
    // Passing false leaves out the completion check, so only the turning is tested.
    body.TouchMove({25, 40}, false);
    ExpectSameTurn(body.GetTransform().Rotation(), AngleAxis(40, kX) * AngleAxis(25, kDown) * before);
    const Vec3 e = body.GetTransform().EulerAngles();
    EXPECT_EQ(log.turns, turns + 1);
    // The report carries the angles as read back after the turn, hence the exact comparison with
    // e.
    EXPECT_EQ(log.lastMainAngle, e);
    // Pieces get the body's roll alone; x and y are dropped.
    EXPECT_EQ(log.lastItemsAngle, Vec3(0, 0, e.z));
    for (const auto& item : body.Items()) {
        ExpectSameTurn(item->GetTransform().Rotation(), FromEuler({0, 0, e.z}));
        // The body turns all holders at once; each ends exactly where its own world write puts it.
        const Quat turned = item->GetTransform().LocalRotation();
        item->RotateParentObject(e);
        EXPECT_EQ(item->GetTransform().LocalRotation(), turned);
    }
}

// Angles are in degrees about y. The expected value follows from startY - move.x, brought back
// into the range from 0 to 90.
struct TutorialCase {
    float startY;
    Vec2 move;
    float endY;
};

TEST_F(PuzzleTurn, TutorialSwingStaysBetweenZeroAndNinety) {
    PuzzleObject& body = Create(0, RowOfPieces({-1, 1}));
    const TutorialCase cases[] = {
        {90, {-5, 0}, 90},    // reads back 95: held at 90
        {10, {20, 0}, 0},     // reads back 350: stops at 0
        {45, {10, 0}, 35},    // in between: unchanged
        {45, {0, 30}, 45},    // move.y does nothing
        {60, {-30, 80}, 90},  // exactly 90 stays
        {0, {-170, 0}, 90},   // far past 90 reads back 170: held at 90
    };
    for (const auto& c : cases) {
        SetBodyAngles({0, c.startY, 0});
        // Without the completion check, the case that lands on 0 does not solve the puzzle and the
        // same body can serve the next case.
        body.TouchMove(c.move, false);
        const Vec3 e = BodyAngles();
        EXPECT_NEAR(e.x, 0, 1e-3f) << "from " << c.startY;
        EXPECT_NEAR(e.y, c.endY, 1e-3f) << "from " << c.startY << " by " << c.move.x << ", " << c.move.y;
    }
}

TEST_F(PuzzleTurn, TheTutorialSwingSolvesAtZero) {
    PuzzleObject& body = Create(0, RowOfPieces({-1, 1}));
    FinishCreation();
    // 90 - 100 = -10, which reads back as 350 and is held at 0. That is distance 0, so the same
    // call also solves.
    body.TouchMove({100, 0}, true);  // from y = 90 past 0: stops at 0
    EXPECT_EQ(BodyAngles().y, 0.0f);
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls.back(), "analytics 0 rolling=1");
}

// ---- the snap ---------------------------------------------------------------------------------

struct SnapCase {
    Vec3 start;
    // Handed to TouchMove as its second argument; when false, even an exact {0, 0, 0} must not
    // solve.
    bool completeCheck;
    bool solves;
};

// The limit is strict: 2 + 0.9 = 2.9 solves and 2 + 1 = 3 does not. Angles near 360 count from the
// near side, so 357.1 is 2.9 away, while {358, 2.5} gives 4.5.
TEST_F(PuzzleTurn, SnapsOnlyBelowThreeAndOnlyWithTheCompletionCheck) {
    PlayOutsideTheTutorial();
    const SnapCase cases[] = {
        {{2, 0.9f, 0}, true, true},        {{2, 1, 0}, true, false},      {{2, 1.1f, 0}, true, false},
        {{0, 0, 0}, false, false},         {{0, 359, 40}, true, true},    {{0, 357.1f, 0}, true, true},
        {{1.5f, 1.5f, 200}, false, false}, {{358, 2.5f, 0}, true, false}, {{0, 0, 123}, true, true},
    };
    int num = 10;
    for (const auto& c : cases) {
        log.calls.clear();
        PuzzleObject& body = Create(num, RowOfPieces({-1, 1}));
        FinishCreation();
        SetBodyAngles(c.start);
        body.TouchMove({0, 0}, c.completeCheck);
        // rfind with position 0 is a prefix test. The progress call is the last one logged on
        // solving, before any further frame runs.
        const bool solved = !log.calls.empty() && log.calls.back().rfind("analytics", 0) == 0;
        EXPECT_EQ(solved, c.solves) << Show(c.start) << (c.completeCheck ? " with" : " without")
                                    << " the check";
        controller.RemovePuzzleObject();
        backend.RunFrame(0);
        // A new number for each case keeps a completion saved for one puzzle away from the next.
        ++num;
    }
}

TEST_F(PuzzleTurn, SolvingTurnKeepsTheRollAndFlattensEveryPieceBeforeCompleting) {
    PlayOutsideTheTutorial();
    const std::vector<TestPiece> pieces = {{.name = "a", .centre = {-1, 0.5f, 0}},
                                           {.name = "b", .centre = {1.5f, -0.5f, 0}},
                                           {.name = "c", .centre = {0.2f, 0.1f, 0}},
                                           {.name = "d", .centre = {0, -2, 0}}};
    PuzzleObject& body = Create(20, pieces);
    FinishCreation();
    // 1 + 1.5 = 2.5 is inside the snap range, while the roll of 40 plays no part in the distance.
    SetBodyAngles({1, 358.5f, 40});
    // Read back rather than assumed to be 40, since the angles pass through a quaternion.
    const float roll = BodyAngles().z;
    const int turns = log.turns;
    body.TouchMove({0, 0}, true);

    const Vec3 e = BodyAngles();
    EXPECT_EQ(e.x, 0.0f);
    EXPECT_EQ(e.y, 0.0f);
    EXPECT_FLOAT_EQ(e.z, roll);
    EXPECT_EQ(log.turns, turns + 2) << "the turn and the snap are both reported";
    EXPECT_EQ(log.lastMainAngle, e);
    EXPECT_EQ(log.lastItemsAngle, Vec3(0, 0, e.z));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Vec3 at = Holder(body, i).GetTransform().LocalPosition();
        EXPECT_EQ(at.z, 0.0f) << "piece " << i;
        EXPECT_FLOAT_EQ(at.x, pieces[i].centre.x);
        EXPECT_FLOAT_EQ(at.y, pieces[i].centre.y);
        // A holder normally carries only the roll. After the snap the body has nothing but roll
        // either, so both rotations agree.
        ExpectSameTurn(Holder(body, i).GetTransform().Rotation(), body.GetTransform().Rotation(), 0.001f);
    }
    // The calls are the effect picture, the flow notice and the progress. No frame has run since
    // the snap, so "flow after" is not among them.
    ASSERT_EQ(log.calls.size(), 3u);
    // The completion is saved before the flow hears of it, and the roll starts only afterwards.
    // Swapping these steps changes this string.
    EXPECT_EQ(log.calls[1], "flow before saved=1 rolling=0");
}

// ---- final roll -------------------------------------------------------------------------------

struct RollCase {
    float start;
    float halfway;
    float end;  // as read back
};

// Up to and including 180 the angle falls to 0, and above that it rises to 360. So 180 passes 90
// halfway, while 181 passes (181 + 360) / 2 = 270.5.
TEST_F(PuzzleTurn, FinalRollTakesTheShorterWayUpright) {
    PlayOutsideTheTutorial();
    PuzzleObject& body = Create(30, RowOfPieces({-1, 1}));
    backend.RunFrame(0);  // the body starts
    const RollCase cases[] = {{180, 90, 0}, {181, 270.5f, 0}, {0, 0, 0},
                              {90, 45, 0},  {270, 315, 0},    {359, 359.5f, 0}};
    for (const auto& c : cases) {
        SetBodyAngles({0, 0, c.start});
        const int turns = log.turns;
        body.ShowAnimationCompleteRotate(1);
        // Two frames of 0.25 s are half of the one-second roll, and the next two finish it.
        backend.RunFrames(2, 0.25f);
        EXPECT_NEAR(BodyAngles().z, c.halfway, 1e-3f) << "from " << c.start;
        backend.RunFrames(2, 0.25f);
        const float z = BodyAngles().z;
        // Upright may read back just above 0 or just below 360; folding gives the same small value
        // for both.
        EXPECT_NEAR(std::min(z, 360 - z), c.end, 1e-3f) << "from " << c.start;
        EXPECT_FALSE(PuzzleTestPeer::Rolling(body));
        EXPECT_EQ(log.turns, turns) << "the roll is not reported as a turn";
    }
}

TEST_F(PuzzleTurn, HoldersRollWithTheBodyAfterTheSnap) {
    PlayOutsideTheTutorial();
    PuzzleObject& body = Create(31, RowOfPieces({-1, 1}));
    FinishCreation();
    SetBodyAngles({1, 1, 100});
    controller.TouchMove({0, 0});
    // 1.5 s leaves time for the roll from 100 to end, after which both body and holders must be at
    // identity.
    backend.RunFor(1.5f, 0.1f);
    EXPECT_NEAR(BodyAngles().z, 0, 1e-3f);
    for (const auto& item : body.Items()) ExpectSameTurn(item->GetTransform().Rotation(), kIdentity);
}

// ---- help turn --------------------------------------------------------------------------------

TEST_F(PuzzleTurn, HelpTurnEndsAtFortyFiveAndNeverCompletes) {
    PlayOutsideTheTutorial();
    // {1, 1, 0} starts inside the snap range, {0, 45, 0} already at the goal and {0, 225, 0} half
    // a turn away from it.
    const Vec3 starts[] = {{1, 1, 0}, {60, 300, 20}, {300, 45, 180}, {0, 45, 0}, {0, 225, 0}};
    int num = 40;
    for (const Vec3 start : starts) {
        log.calls.clear();
        PuzzleObject& body = Create(num++, RowOfPieces({-1, 1}));
        FinishCreation();
        SetBodyAngles(start);
        const int turns = log.turns;
        body.ShowAnimationHelp(0.5f);
        // Ten frames of 0.05 s fill the 0.5 s exactly. Each must report a turn, even when the body
        // starts at the goal.
        backend.RunFrames(10, 0.05f);
        EXPECT_EQ(log.turns, turns + 10) << "every frame of the help turn is reported";
        ExpectSameTurn(body.GetTransform().Rotation(), FromEuler({0, 45, 0}), 0.001f);
        const Vec3 e = BodyAngles();
        EXPECT_NEAR(PuzzleTestPeer::Distance(e), 45, 1e-3f) << "from " << Show(start);
        EXPECT_FALSE(PuzzleTestPeer::Helping(body));
        for (const auto& call : log.calls) EXPECT_EQ(call.find("flow before"), std::string::npos) << call;
        for (const auto& item : body.Items())
            ExpectSameTurn(item->GetTransform().Rotation(), FromEuler({0, 0, e.z}));
        controller.RemovePuzzleObject();
        backend.RunFrame(0);
    }
}

}  // namespace
}  // namespace ts::puzzletest
