// The cues around the moment of play, which watch the puzzle and change none of it: the closeness
// ring and tone, the snap's buzz, the tutorial's wrong-way bounce, the prompts that teach the gesture,
// and the word of a solve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "PuzzleTestKit.h"
#include "flow/ClosenessCue.h"
#include "flow/SolvedBanner.h"
#include "flow/SwipeCoach.h"
#include "platform/core/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Haptics.h"
#include "platform/services/RecordingServices.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "save/SavedGame.h"

namespace ts::puzzletest {
namespace {

// Puts the cues beside a live puzzle, steps simulated frames and reads what each cue shows, plays
// or buzzes. A test creates a body, runs out its creation time, places it at chosen angles and
// then runs frames, because the cues follow the controller from frame to frame rather than being
// called. Placing the body solves nothing by itself; a solution comes from a finger move sent
// through the controller. The tutorial is the starting state, so a test of ordinary play has to
// leave it before creating its puzzle.
constexpr float kStep = 1.0f / 60;

class MomentOfPlay : public PuzzleFixture {
protected:
    // The ring and the cue stand on separate objects, so hiding the ring leaves the cue's own
    // object active and able to show it again. Controller and Ring must be set before the next
    // frame runs.
    ClosenessCue& AddCue() {
        SceneObject& ring = scene.CreateObject("Ring");
        ringImage = &ring.AddComponent<Image>();
        auto& cue = scene.CreateObject("Cue").AddComponent<ClosenessCue>();
        cue.Controller = &controller;
        cue.Ring = ringImage;
        return cue;
    }
    // Turns the body to `angles` as a finger would leave it (the pieces follow, nothing solves) and
    // lets the cue settle.
    void HoldAt(Vec3 angles) {
        SetBodyAngles(angles);
        // The move is zero, so the angles stay as set, and the false flag keeps even a pose within
        // the snap distance from solving.
        Body()->TouchMove({0, 0}, false);
        backend.RunFor(0.6f, kStep);
    }
    // Each state is a looping sweep of 1.5 s that moves x from 0 to 100. The states differ in name
    // alone, which is what the prompt test compares.
    Animator& AddHand(SceneObject& parent) {
        SceneObject& hand = scene.CreateObject("Hand", &parent);
        for (const char* name : {"Swipe", "SwipeRight", "SwipeLeft"}) {
            auto& state = hand.AddComponent<AnimatorState>();
            state.stateName = name;
            state.loop = true;
            state.positionX = AnimationCurve::Linear(0, 0, 1.5f, 100);
        }
        return hand.AddComponent<Animator>();
    }

    // Null until AddCue runs. The scene's ring object owns the image; this is a plain pointer to
    // it.
    Image* ringImage = nullptr;
};

TEST_F(MomentOfPlay, ClosenessIsQuietFarAwayAndWholeAtTheSnap) {
    auto& cue = AddCue();
    const struct {
        float distance, closeness;
    } table[] = {{90, 0}, {25, 0}, {24.9f, 0.00008f}, {14, 0.5f}, {3, 1}, {0, 1}};
    for (const auto& row : table)
        EXPECT_NEAR(cue.Closeness(row.distance), row.closeness, 1e-4f) << row.distance;
}

TEST_F(MomentOfPlay, TheRingRisesAsTheBodyNearsItsSolutionWhicheverWayItLies) {
    PlayOutsideTheTutorial();
    auto& cue = AddCue();
    Create(1, RowOfPieces({0, 1}));
    FinishCreation();

    // The x and y angles add up to 80 degrees, far beyond the 25 at which the ring begins.
    HoldAt({40, 40, 0});
    EXPECT_EQ(cue.Shown(), 0.0f);
    EXPECT_FALSE(ringImage->Object().ActiveSelf()) << "nothing to see far from the solution";
    EXPECT_EQ(cue.ToneStep(), 0);

    float previous = 0;
    // The three distances lie between 25 and 3, where the ring is neither absent nor yet whole, so
    // each one must show strictly more than the one before.
    for (const float d : {20.0f, 8.0f, 4.0f}) {
        HoldAt({d / 2, d / 2, 0});
        EXPECT_GT(cue.Shown(), previous) << d << " degrees";
        EXPECT_TRUE(ringImage->Object().ActiveSelf());
        previous = cue.Shown();
        // The same distance any other way round shows the same: nearer or further, never which way.
        for (const Vec3 other : {Vec3(0, d, 0), Vec3(360 - d, 0, 0), Vec3(d / 4, 360 - d * 3 / 4, 30)}) {
            // With d = 8 the three poses are (0, 8), (352, 0) and (2, 354). Each is 8 degrees off
            // once its angles wrap at 360, and the 30 degrees about z in the last do not count.
            HoldAt(other);
            EXPECT_NEAR(cue.Shown(), previous, 5e-3f) << d << " degrees, " << Show(other);
        }
    }
    EXPECT_EQ(cue.ToneStep(), 3) << "each step of the tone sounded on the way in";
    HoldAt({40, 40, 0});
    EXPECT_EQ(cue.ToneStep(), 0) << "and may sound again after the body went away";
    EXPECT_FALSE(ringImage->Object().ActiveSelf());
    // The one call allowed is the picture effect from the creation; a solution would have added
    // others after it.
    EXPECT_TRUE(log.calls.empty() || log.calls.back().rfind("effect picture", 0) == 0) << "nothing solved";
}

TEST_F(MomentOfPlay, TheSnapBuzzesOnceAndTheRingBurstsWhenTheRollIsOver) {
    PlayOutsideTheTutorial();
    // Services takes ownership of the recorder, and the returned reference is how the test reads
    // it later.
    RecordingHaptics& haptics =
        static_cast<RecordingHaptics&>(Services::Install(std::make_unique<RecordingHaptics>()));
    auto& cue = AddCue();
    Create(1, RowOfPieces({0, 1}));
    FinishCreation();
    // Five degrees is outside the snap distance of 3, so the body rests here unsolved. The move of
    // 5 that follows lowers y to 0.
    HoldAt({0, 5, 0});
    controller.TouchMove({5, 0});  // the solving move
    ASSERT_TRUE(controller.Solved());
    backend.RunFrame(kStep);
    EXPECT_EQ(haptics.buzzes, std::vector<int>{cue.VibrateMilliseconds});
    // Stops 0.1 s before the roll ends, so the scale read next is that of the whole ring before
    // its burst.
    backend.RunFor(controller.TimeCompleteRotate - 0.1f, kStep);
    EXPECT_TRUE(ringImage->Object().ActiveSelf()) << "whole through the roll";
    const float rolling = ringImage->GetTransform().LocalScale().x;
    // The first 0.1 s finishes the roll and the rest reaches the middle of the burst. The full
    // BurstSeconds run afterwards then ends well past it.
    backend.RunFor(0.1f + cue.BurstSeconds / 2, kStep);
    EXPECT_GT(ringImage->GetTransform().LocalScale().x, rolling + 0.2f) << "bursting outwards";
    backend.RunFor(cue.BurstSeconds, kStep);
    EXPECT_FALSE(ringImage->Object().ActiveSelf());
    EXPECT_EQ(haptics.buzzes.size(), 1u);

    // The next puzzle starts afresh.
    controller.RemovePuzzleObject();
    backend.RunFrame(kStep);
    Create(2, RowOfPieces({0, 1}));
    FinishCreation();
    HoldAt({40, 40, 0});
    EXPECT_EQ(cue.Shown(), 0.0f);
    EXPECT_EQ(haptics.buzzes.size(), 1u);
}

TEST_F(MomentOfPlay, ATutorialSwipeTheWrongWayBouncesTheBodyBackWhereItWas) {
    PuzzleObject& body = Create(0, RowOfPieces({0, 1}));
    FinishCreation();
    const Vec3 rest = body.GetTransform().Position();
    ASSERT_NEAR(BodyAngles().y, 90, 1e-3f) << "the tutorial starts a quarter turn away";
    EXPECT_EQ(body.SolvingSide(), 1) << "a swipe to the right solves it";

    // A move to the left would raise y from 90 to 96. The tutorial refuses this, so the angle
    // stays and only the position gives way.
    controller.TouchMove({-6, 0});  // to the left: away from the solution
    EXPECT_EQ(body.WrongWayBounces(), 1);
    EXPECT_NEAR(BodyAngles().y, 90, 1e-3f) << "the body stays at its start";
    backend.RunFor(0.15f, kStep);
    EXPECT_LT(body.GetTransform().Position().x, rest.x - 0.1f) << "it gives a little to the left";
    // Sent while the first bounce is still under way, so it must not start or count another.
    controller.TouchMove({-6, 0});
    EXPECT_EQ(body.WrongWayBounces(), 1) << "one bounce at a time";
    backend.RunFor(0.4f, kStep);
    // Compared exactly: a small remainder left by each bounce would let the body drift with
    // repeated swipes.
    EXPECT_EQ(body.GetTransform().Position(), rest) << "and springs back exactly";

    controller.TouchMove({6, 0});  // the right way: a turn, no bounce
    EXPECT_EQ(body.WrongWayBounces(), 1);
    EXPECT_NEAR(BodyAngles().y, 84, 1e-3f);
    // A touch of the limit within half a degree is no push.
    controller.TouchMove({-6.3f, 0});
    EXPECT_EQ(body.WrongWayBounces(), 1);
}

TEST_F(MomentOfPlay, OutsideTheTutorialNothingBounces) {
    PlayOutsideTheTutorial();
    PuzzleObject& body = Create(1, RowOfPieces({0, 1}));
    FinishCreation();
    SetBodyAngles({0, 90, 0});
    // The same pose and the same moves as the tutorial's wrong way, but here the body is free to
    // keep turning away from the solution.
    for (int i = 0; i < 10; ++i) controller.TouchMove({-6, 0});
    EXPECT_EQ(body.WrongWayBounces(), 0);
}

TEST_F(MomentOfPlay, PromptsTeachTheWayThatSolves) {
    struct Case {
        const char* what;
        bool tutorial;
        bool sideInPlay;
        Vec3 angles;
        std::string key;
        std::string sweep;
    };
    // The tutorial case has to come first: the later cases leave the tutorial, and nothing in the
    // loop goes back to it.
    const Case cases[] = {
        {"the tutorial", true, false, {0, 90, 0}, "Tutorial", "SwipeRight"},
        {"a puzzle: both ways, no side told", false, false, {40, 300, 0}, "Play", "Swipe"},
        {"after Help, the solution to the right", false, true, {0, 45, 0}, "Right", "SwipeRight"},
        {"after Help, the solution to the left", false, true, {0, 315, 0}, "Left", "SwipeLeft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.tutorial) PlayOutsideTheTutorial();
        Create(c.tutorial ? 0 : 1, RowOfPieces({0, 1}));
        FinishCreation();
        // A move to the right lowers y, so 45 is solved to the right, while 315 is solved to the
        // left by rising to 360.
        SetBodyAngles(c.angles);
        SceneObject& prompt = scene.CreateObject("Prompt");
        // The prompt is kept inactive while its parts are set, so the coach starts with its
        // controller, label, hand and keys in place.
        prompt.SetActive(false);
        Text& label = scene.CreateObject("Label", &prompt).AddComponent<Text>();
        Animator& hand = AddHand(prompt);
        auto& coach = prompt.AddComponent<SwipeCoach>();
        coach.Controller = &controller;
        coach.Label = &label;
        coach.Hand = &hand;
        coach.TutorialKey = "Tutorial";
        coach.Key = "Play";
        coach.KeyRight = "Right";
        coach.KeyLeft = "Left";
        coach.SideInPlay = c.sideInPlay;
        prompt.SetActive(true);
        backend.RunFrame(kStep);
        EXPECT_EQ(coach.ShownKey(), c.key);
        EXPECT_EQ(coach.ShownSweep(), c.sweep);
        EXPECT_EQ(hand.CurrentState(), c.sweep);

        if (c.tutorial) {
            // A wrong-way swipe: the hand starts its sweep again from its start.
            backend.RunFor(0.7f, kStep);
            // At 0.7 s the sweep of 1.5 s has not looped yet, so the small time read after the
            // swipe can only come from a restart.
            ASSERT_GT(hand.StateTime(), 0.5f);
            controller.TouchMove({-6, 0});
            backend.RunFrame(kStep);
            EXPECT_LT(hand.StateTime(), 0.05f);
            EXPECT_EQ(hand.CurrentState(), "SwipeRight");
        }
        prompt.Destroy();
        controller.RemovePuzzleObject();
        backend.RunFrame(kStep);
    }
}

TEST_F(MomentOfPlay, TheWordOfASolveComesAfterTheRollWithTheNameAndTheProgressThenLeaves) {
    // In each line the first word is the key and the rest is its text. Picture1 has a name and
    // Picture7 has none, which the captions below rely on.
    const std::string words = "Solved Solved!\nOfPuzzles of\nPicture1 Pizza\n";
    WriteFile(folder / "Localization" / "EN.txt", std::vector<std::uint8_t>(words.begin(), words.end()));
    // The escaped bytes are the UTF-8 form of the middle dot between name and progress.
    EXPECT_EQ(SolvedBanner::CaptionText(1, 12, 60), "Pizza \xC2\xB7 12 of 60");
    EXPECT_EQ(SolvedBanner::CaptionText(1, 12, 0), "Pizza") << "without a menu, the name alone";
    EXPECT_EQ(SolvedBanner::CaptionText(7, 2, 60), "2 of 60")
        << "a picture without a name: the progress alone";

    PlayOutsideTheTutorial();
    scene.BeginLoading();  // as a scene file makes it: settings first, then it wakes
    SceneObject& celebration = scene.CreateObject("Celebration");
    SceneObject& banner = scene.CreateObject("Banner", &celebration);
    Text& title = scene.CreateObject("Title", &banner).AddComponent<Text>();
    Text& caption = scene.CreateObject("Caption", &banner).AddComponent<Text>();
    auto& word = celebration.AddComponent<SolvedBanner>();
    word.Controller = &controller;
    word.Banner = &banner;
    word.Title = &title;
    word.Caption = &caption;
    scene.EndLoading();
    backend.RunFrame(kStep);
    EXPECT_FALSE(banner.ActiveSelf());

    Create(1, RowOfPieces({0, 1}));
    FinishCreation();
    SetBodyAngles({0, 5, 0});
    controller.TouchMove({5, 0});
    ASSERT_TRUE(controller.Solved());
    backend.RunFor(controller.TimeCompleteRotate - 0.05f, kStep);
    EXPECT_FALSE(banner.ActiveSelf()) << "not during the roll";
    // Together with the run before, this ends 0.05 s after the roll, so the banner is caught just
    // as it comes up.
    backend.RunFor(0.1f, kStep);
    EXPECT_TRUE(banner.ActiveSelf());
    EXPECT_EQ(title.text, "Solved!");
    EXPECT_EQ(caption.text, "Pizza");
    // The two extra frames absorb the rounding of the times to whole frames.
    backend.RunFor(word.ShowSeconds + word.FadeSeconds + 2 * kStep, kStep);
    EXPECT_FALSE(banner.ActiveSelf()) << "gone before the rating card may come";

    // Leaving during the word takes it away at once.
    controller.RemovePuzzleObject();
    backend.RunFrame(kStep);
    Create(2, RowOfPieces({0, 1}));
    FinishCreation();
    SetBodyAngles({0, 5, 0});
    controller.TouchMove({5, 0});
    backend.RunFor(controller.TimeCompleteRotate + 0.5f, kStep);
    // Makes sure the word is really up, since otherwise the check after the removal would pass
    // without showing anything.
    ASSERT_TRUE(banner.ActiveSelf());
    controller.RemovePuzzleObject();
    backend.RunFrame(kStep);
    EXPECT_FALSE(banner.ActiveSelf());
}

}  // namespace
}  // namespace ts::puzzletest
