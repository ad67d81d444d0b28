// The release glide at any frame rate: the start move is scaled to frames of 1/60 s by the frame
// times of the recorded moves (a move reported after frames without a report spans them, up to one
// 1/60 s frame), each glide frame turns by its share of such a frame, and so the same flick (the same
// finger speed in pixels per second) turns the body alike at 30, 60 and 144 frames a second, while
// frames of exactly 1/60 s keep the glide's own figures to the bit. A touch-down in a long frame (the
// window slept until it came) does not shorten the glide of a quick flick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PuzzleTestKit.h"
#include "platform/core/Time.h"

namespace ts::puzzletest {
namespace {

constexpr Vec3 kX{1, 0, 0};
constexpr Vec3 kDown{0, -1, 0};

using GlideFrameRate = PuzzleFixture;

// How the finger's report of one move comes: after `frames` frames of `frameTime` (the earlier ones
// without a report: the finger sent nothing then).
struct Report {
    float frameTime;
    int frames = 1;
};

struct RecordedCase {
    const char* what;
    std::vector<Report> reports;  // one per recorded move (2, 0), (3, 0), (1, 0)
    Vec2 glideMove;
    float glideTime;
};

TEST_F(GlideFrameRate, TheStartMoveIsScaledToAFrameOfOneSixtiethBeforeItsDurationIsTaken) {
    PlayOutsideTheTutorial();
    constexpr float k60 = 1.0f / 60;
    const RecordedCase cases[] = {
        {"60 frames a second", {{k60}, {k60}, {k60}}, {2.4f, 0}, 0.45f},
        {"30: moves twice as long, half the start move",
         {{1.0f / 30}, {1.0f / 30}, {1.0f / 30}},
         {1.2f, 0},
         0.45f},
        {"120: twice the start move", {{1.0f / 120}, {1.0f / 120}, {1.0f / 120}}, {4.8f, 0}, 0.45f},
        {"mixed: a mean of 1/45 s", {{1.0f / 30}, {k60}, {k60}}, {1.8f, 0}, 0.45f},
        // Only the newest (1, 0) is from the last tenth of a second: 0.4 × 3 × 1, a tenth of that.
        {"1/6 s frames: a short glide", {{1.0f / 6}, {1.0f / 6}, {1.0f / 6}}, {0.12f, 0}, 0.054f},
        {"frames of no time: the moves stand", {{0}, {0}, {0}}, {2.4f, 0}, 0.45f},
        // Frames faster than the finger's reports: a move counts the frames it spans.
        {"240, a report every fourth frame",
         {{1.0f / 240, 4}, {1.0f / 240, 4}, {1.0f / 240, 4}},
         {2.4f, 0},
         0.45f},
        {"144, a report every second frame: 1/72 s",
         {{1.0f / 144, 2}, {1.0f / 144, 2}, {1.0f / 144, 2}},
         {2.88f, 0},
         0.45f},
        // ... up to a 1/60 s frame, so a pause counts as at 60 frames a second. A move made before the
        // finger's last tenth of a second is too old to count: (3, 0) and (1, 0) glide, at the speed
        // of the three, for it is the finger's speed that glides on.
        {"60, the finger still for ten frames", {{k60}, {k60, 10}, {k60}}, {2.4f, 0}, 0.45f},
        {"240, the finger still for a tenth of a second",
         {{1.0f / 240, 4}, {1.0f / 240, 24}, {1.0f / 240, 4}},
         {2.4f, 0},
         0.45f},
        {"30, every second frame", {{1.0f / 30, 2}, {1.0f / 30, 2}, {1.0f / 30, 2}}, {1.2f, 0}, 0.45f},
    };
    Create(1, RowOfPieces({0, 1}));
    FinishCreation();
    for (const auto& c : cases) {
        SetBodyAngles({40, 40, 0});
        // The gesture's first move (which has no report before it to span from), pushed out by three.
        backend.RunFrame(c.reports[0].frameTime);
        controller.TouchMove({40, 40});
        const Vec2 moves[] = {{2, 0}, {3, 0}, {1, 0}};
        for (std::size_t i = 0; i < 3; ++i) {
            backend.RunFrames(c.reports[i].frames, c.reports[i].frameTime);
            controller.TouchMove(moves[i]);  // reported in the last of those frames
        }
        controller.EndTouch();
        const Vec2 glide = PuzzleTestPeer::GlideMove(controller);
        EXPECT_NEAR(glide.x, c.glideMove.x, 1e-5f) << c.what;
        EXPECT_EQ(glide.y, 0) << c.what;
        EXPECT_NEAR(PuzzleTestPeer::GlideTime(controller), c.glideTime, 1e-6f) << c.what;
        backend.RunFor(0.5f, 1.0f / 60);
        ASSERT_FALSE(PuzzleTestPeer::Gliding(controller)) << c.what;
    }
}

struct OpeningCase {
    const char* what;
    float touchDownFrame;  // the frame time of the touch-down's zero move
    float frame;           // then two moves of `travel` in frames of this time
    float travel;
};

TEST_F(GlideFrameRate, AQuickFlickAfterTheWindowSleptGlidesAsOneWithoutTheSleep) {
    PlayOutsideTheTutorial();
    // A touch-down, two moves, the release: the touch-down's zero move is among the three recorded.
    // The same finger speed each time: 2 units a 1/60 s frame; the glide starts at 0.4 × (2 + 2).
    const OpeningCase cases[] = {
        {"60 frames a second", 1.0f / 60, 1.0f / 60, 2},
        {"60, the touch-down after a sleep", FrameTime::kMaxDelta, 1.0f / 60, 2},
        {"30 frames a second", 1.0f / 30, 1.0f / 30, 4},
        {"30, the touch-down after a sleep", 0.25f, 1.0f / 30, 4},
        {"120, the touch-down after a sleep", 0.2f, 1.0f / 120, 1},
    };
    Create(1, RowOfPieces({0, 1}));
    FinishCreation();
    for (const auto& c : cases) {
        SetBodyAngles({40, 40, 0});
        backend.RunFrame(c.touchDownFrame);
        controller.TouchMove({0, 0});
        for (int i = 0; i < 2; ++i) {
            backend.RunFrame(c.frame);
            controller.TouchMove({c.travel, 0});
        }
        controller.EndTouch();
        EXPECT_NEAR(PuzzleTestPeer::GlideMove(controller).x, 1.6f, 1e-5f) << c.what;
        backend.RunFor(0.5f, 1.0f / 60);
    }
}

TEST_F(GlideFrameRate, AtSixtyFramesASecondTheStartMoveIsTheSumTimesPointFourToTheBit) {
    PlayOutsideTheTutorial();
    Create(1, RowOfPieces({0, 1}));
    FinishCreation(1.0f / 60);
    SetBodyAngles({40, 40, 0});
    const Vec2 moves[] = {{0.7f, -1.3f}, {2.9f, 0.1f}, {1.1f, -0.35f}};
    Vec2 sum{0, 0};
    for (const Vec2 move : moves) {
        backend.RunFrame(1.0f / 60);
        controller.TouchMove(move);
        sum += move;
    }
    controller.EndTouch();
    EXPECT_EQ(PuzzleTestPeer::GlideMove(controller), sum * 0.4f);
    const Vec2 glide = sum * 0.4f;
    EXPECT_EQ(PuzzleTestPeer::GlideTime(controller),
              std::min(0.45f * std::max(std::abs(glide.x), std::abs(glide.y)), 0.45f));
}

// The signed turn in degrees about `axis` that takes `from` to `to`, for turns about that axis alone.
float TurnAbout(const Quat& from, const Quat& to, Vec3 axis) {
    const Quat d = to * glm::inverse(from);
    const float along = d.x * axis.x + d.y * axis.y + d.z * axis.z;
    return glm::degrees(2 * std::atan2(along, d.w));
}

// A flick: the finger's speed along one screen axis, in pixels per second.
struct FlickCase {
    const char* what;
    Vec2 pixelsPerSecond;
};

// How often the flick is seen: frames a second, and the finger's report every `reportEvery` frames.
struct Rate {
    int framesPerSecond;
    int reportEvery = 1;
};

// A finger put down low on the screen (inside the swipe zone) and drawn at a steady speed for a third
// of a second (a whole number of frames at each rate), then held still for `hold` seconds (whole frames,
// rounded): where it is, still down.
Vec2 DrawFinger(HeadlessBackend& backend, Vec2 pixelsPerSecond, Rate rate, float hold = 0) {
    const float dt = 1.0f / static_cast<float>(rate.framesPerSecond);
    const Vec2 from{540, 500};
    backend.TouchDown(from);
    backend.RunFrame(dt);
    Vec2 at = from;
    for (int i = 1; i <= rate.framesPerSecond / 3; ++i) {
        if (i % rate.reportEvery == 0) {
            at = from + pixelsPerSecond * (static_cast<float>(i) * dt);
            backend.TouchMove(at);
        }
        backend.RunFrame(dt);
    }
    backend.RunFrames(static_cast<int>(std::lround(hold * static_cast<float>(rate.framesPerSecond))), dt);
    return at;
}

// A flick: the finger drawn, lifted, and the glide played out: the body's whole turn about the
// flick's axis, in degrees along the flick.
float FlickAt(HeadlessBackend& backend, PuzzleObject& body, Vec2 pixelsPerSecond, Rate rate) {
    const float dt = 1.0f / static_cast<float>(rate.framesPerSecond);
    body.GetTransform().SetEulerAngles({40, 40, 0});
    const Quat start = body.GetTransform().Rotation();
    backend.TouchUp(DrawFinger(backend, pixelsPerSecond, rate));
    backend.RunFrame(dt);
    backend.RunFor(1.0f, dt);
    const Vec3 axis = pixelsPerSecond.x != 0 ? kDown : kX;
    const float along = pixelsPerSecond.x != 0 ? pixelsPerSecond.x : pixelsPerSecond.y;
    return TurnAbout(start, body.GetTransform().Rotation(), axis) * (along < 0 ? -1.0f : 1.0f);
}

// The swipe input on a screen of 5 pixels a degree and a body past the tutorial, for the flicks.
class GlideOfAFinger : public GlideFrameRate {
protected:
    PuzzleObject& Ready() {
        PlayOutsideTheTutorial();
        backend.SetScreen(1080, 1920, 400);
        scene.CreateObject("Swipe").AddComponent<SwipeManager>().Controller = &controller;
        PuzzleObject& body = Create(1, RowOfPieces({0, 1}));
        FinishCreation();
        return body;
    }
};

TEST_F(GlideOfAFinger, TheSameFlickTurnsTheBodyAlikeAtThirtySixtyAndOneHundredFortyFourFrames) {
    PuzzleObject& body = Ready();

    const FlickCase flicks[] = {
        {"slow, a short glide", {150, 0}},
        {"steady, to the right", {600, 0}},
        {"steady, to the left", {-600, 0}},
        {"fast", {1200, 0}},
        {"upwards", {0, 600}},
        {"downwards, slow", {0, -200}},
    };
    // Beside 30 and 144 frames a second, frames faster than the finger reports: a 144 Hz display
    // with a finger seen at 72 Hz, and a window drawing 240 frames a second from 60 reports.
    const Rate rates[] = {{30}, {144}, {144, 2}, {240, 4}};
    for (const FlickCase& c : flicks) {
        const float at60 = FlickAt(backend, body, c.pixelsPerSecond, {60});
        // The drag alone: a third of a second at the finger's speed, 5 pixels a degree.
        const float drag = std::abs(c.pixelsPerSecond.x + c.pixelsPerSecond.y) / 3 / 5;
        ASSERT_GT(at60, drag * 1.1f) << c.what << ": the body glides on after the finger lifts";
        for (const Rate rate : rates) {
            const float turn = FlickAt(backend, body, c.pixelsPerSecond, rate);
            EXPECT_NEAR(turn, at60, 0.05f * at60) << c.what << " at " << rate.framesPerSecond
                                                  << " frames a second, a report every " << rate.reportEvery;
        }
    }
    EXPECT_TRUE(log.calls.empty() || log.calls.back().rfind("effect picture", 0) == 0)
        << "no flick solved the puzzle";
}

// A finger drawn at a steady 600 pixels a second, held still for `hold` seconds and lifted: the body's
// turn from the lift on, degrees.
float GlideAfterHold(HeadlessBackend& backend, PuzzleObject& body, float hold, int framesPerSecond) {
    const float dt = 1.0f / static_cast<float>(framesPerSecond);
    body.GetTransform().SetEulerAngles({40, 40, 0});
    backend.TouchUp(DrawFinger(backend, {600, 0}, {framesPerSecond}, hold));
    backend.RunFrame(dt);
    const Quat lifted = body.GetTransform().Rotation();
    backend.RunFor(1.0f, dt);
    return TurnAbout(lifted, body.GetTransform().Rotation(), kDown);
}

TEST_F(GlideOfAFinger, AFingerHeldStillATenthOfASecondLiftsWithoutAGlide) {
    PuzzleObject& body = Ready();

    const float unheld = GlideAfterHold(backend, body, 0, 60);
    ASSERT_GT(unheld, 3.0f) << "a finger that lifts moving glides on";
    struct HoldCase {
        float hold;
        bool glides;
    };
    const HoldCase holds[] = {{0, true}, {0.05f, true}, {0.1f, false}, {0.5f, false}};
    for (const int rate : {30, 60, 144}) {
        for (const HoldCase& c : holds) {
            const float glide = GlideAfterHold(backend, body, c.hold, rate);
            const std::string what = std::to_string(rate) + " frames a second, held " +
                                     std::to_string(static_cast<int>(c.hold * 1000)) + " ms";
            if (!c.glides) {
                EXPECT_EQ(glide, 0.0f) << what << ": the body stays where the finger left it";
            } else if (c.hold == 0) {
                EXPECT_NEAR(glide, unheld, 0.05f * unheld) << what;
            } else {
                // At 30 frames a second a 50 ms hold leaves only the newest move young enough.
                EXPECT_GT(glide, 0.3f * unheld) << what;
                EXPECT_LT(glide, 1.05f * unheld) << what;
            }
        }
    }
}

}  // namespace
}  // namespace ts::puzzletest
