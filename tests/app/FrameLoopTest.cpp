// The frame loop: what a recorded run saw, its replay sees in the same frames; the run ends at its
// quit time or the replay's end; screenshots fall due once; the requested puzzle opens after the
// first frame.
#include <gtest/gtest.h>

#include <sstream>

#include "app/FrameLoop.h"
#include "app/Replay.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "support/Events.h"

namespace ts {
namespace {

using Kind = PlatformEvent::Kind;
using test::FingerEvent;
using test::KeyEvent;
using test::NoticeEvent;

// Writes, every frame, what the frame's input holds and which notices arrived.
class InputLog : public Component {
public:
    // Must be set before the first Update, which writes through it unchecked; the vector belongs
    // to the caller and has to outlive the frames.
    std::vector<std::string>* log = nullptr;
    std::string_view KindName() const override { return "InputLog"; }

protected:
    void Update() override {
        const Input& input = InputOf(GetScene());
        // The frame number opens the line, so an event replayed one frame early or late makes the
        // two logs differ even when its coordinates match.
        std::string line = std::to_string(Time().frameCount) + ":";
        for (int i = 0; i < input.TouchCount(); ++i) {
            const Touch& t = input.GetTouch(i);
            line += " f" + std::to_string(t.fingerId) + "/" + std::to_string(static_cast<int>(t.phase)) +
                    "@" + std::to_string(t.position.x) + "," + std::to_string(t.position.y) + "+" +
                    std::to_string(t.deltaPosition.x) + "," + std::to_string(t.deltaPosition.y);
        }
        if (input.GetKeyDown(Key::Escape)) line += " escape";
        if (input.GetKeyDown(Key::F3)) line += " f3";
        // The focus and pause handlers only collect text; it goes out with the next Update and is
        // then cleared, so each notice is logged once.
        line += notices_;
        notices_.clear();
        log->push_back(line);
    }
    void OnApplicationFocus(bool focus) override { notices_ += focus ? " focus" : " unfocus"; }
    void OnApplicationPause(bool paused) override { notices_ += paused ? " pause" : " resume"; }

private:
    std::string notices_;
};

// Turns its object about the world's vertical axis by half a degree per pixel of finger travel.
class DragTurner : public Component {
public:
    std::string_view KindName() const override { return "DragTurner"; }

protected:
    void Update() override {
        const Input& input = InputOf(GetScene());
        for (int i = 0; i < input.TouchCount(); ++i) {
            const Touch& t = input.GetTouch(i);
            // Only travel reported as Moved turns the object; a delta carried by a touch in
            // another phase is left out.
            if (t.phase == TouchPhase::Moved)
                GetTransform().RotateAroundWorldAxis({0, 1, 0}, -0.5f * t.deltaPosition.x);
        }
    }
};

// What a player did, by frame number: several events may land in one frame.
std::map<int, std::vector<PlatformEvent>> PlayerInput() {
    const PlatformEvent escape = KeyEvent(Kind::KeyDown, Key::Escape);
    std::map<int, std::vector<PlatformEvent>> input;
    input[3] = {FingerEvent(Kind::FingerDown, {100, 200})};
    // This assigns whole entries, so it has to run before the push_back for frame 7, which it
    // would otherwise overwrite. Frame 4 moves to (130, 196), frame 9 to (167.5, 191).
    for (int f = 4; f <= 9; ++f) input[f] = {FingerEvent(Kind::FingerMove, {100.0f + 7.5f * f, 200.0f - f})};
    input[7].push_back(FingerEvent(Kind::FingerDown, {900, 50}, 1));  // a second finger joins
    // The finger moves and lifts within one frame, so a recording has to keep the order inside a
    // frame as well as the frame itself.
    input[10] = {FingerEvent(Kind::FingerMove, {180, 190}), FingerEvent(Kind::FingerUp, {181, 190})};
    input[11] = {FingerEvent(Kind::FingerUp, {900, 50}, 1), escape};
    input[13] = {NoticeEvent(Kind::FocusLost), NoticeEvent(Kind::Paused)};
    input[15] = {NoticeEvent(Kind::Resumed), NoticeEvent(Kind::FocusGained)};
    return input;
}

struct LoggedRun {
    std::vector<std::string> log;
    std::uint64_t frames = 0;
};

// A scene with the input log, run by a frame loop with `plan` for `frames` frames of `step`,
// feeding `live` events in their frames.
LoggedRun RunLogged(float step, int frames, FramePlan plan,
                    const std::map<int, std::vector<PlatformEvent>>& live = {}) {
    // Declared before the scene, whose component writes into its log, so that it outlives the
    // scene.
    LoggedRun run;
    Scene scene;
    scene.CreateObject("Log").AddComponent<InputLog>().log = &run.log;
    FrameLoop loop(scene, std::move(plan));
    // The frame count is an upper limit: it ends a plan that has no end of its own and keeps a
    // loop that fails to finish from hanging the test.
    for (int f = 1; f <= frames && !loop.Finished(); ++f) {
        const auto found = live.find(f);
        loop.RunFrame(step, found == live.end() ? std::span<const PlatformEvent>() : found->second);
    }
    // Taken from the scene, because f stands one past the last frame run when the loop ends.
    run.frames = scene.Time().frameCount;
    return run;
}

class RecordThenReplay : public ::testing::TestWithParam<float> {};

TEST_P(RecordThenReplay, TheReplaySeesTheSameEventsInTheSameFrames) {
    const float step = GetParam();
    const int frames = 18;
    std::ostringstream recorded;
    ReplayRecorder recorder(recorded);
    const LoggedRun live = RunLogged(step, frames, {.recorder = &recorder}, PlayerInput());

    std::vector<ReplayEvent> events;
    const auto error = ParseReplay(recorded.str(), "recorded.txt", events);
    ASSERT_FALSE(error) << error->Text();
    // One event in frame 3, six moves in frames 4 to 9, the second finger in 7, and two each in
    // 10, 11, 13 and 15: 1 + 6 + 1 + 8 = 16.
    ASSERT_EQ(events.size(), 16u);
    ReplayPlayer player(std::move(events));
    // The last event falls in frame 15, so the quit time has to carry the replay on to frame 18.
    // The 1e-4 absorbs rounding in the summed time and is far below the smallest step, 1/144 s: at
    // 0.1 the limit is 1.7999, which frame 17 misses at 1.7 and frame 18 reaches at 1.8.
    const LoggedRun replayed =
        RunLogged(step, frames, {.quitAt = frames * static_cast<double>(step) - 1e-4, .replay = &player});

    // The live run saw what the player did: both fingers, the back key and the notices.
    std::string seen;
    // Two logs without any events could also be equal, so the live one is searched first. "
    // unfocus pause" checks the order of the two notices too.
    for (const auto& line : live.log) seen += line + "\n";
    for (const char* part : {" f0/0@100.0", " f1/0@900.0", " escape", " unfocus pause", " resume focus"})
        EXPECT_NE(seen.find(part), std::string::npos) << part << " in\n" << seen;

    EXPECT_EQ(replayed.frames, live.frames);
    EXPECT_EQ(replayed.log, live.log);
    EXPECT_TRUE(player.Done());
}

// Eighteen frames span 0.125 s at 1/144 and 1.8 s at 0.1, so the recorded times differ widely
// while the frame numbers must not.
INSTANTIATE_TEST_SUITE_P(Steps, RecordThenReplay,
                         ::testing::Values(1.0f / 60, 1.0f / 30, 0.1f, 0.0173f, 1.0f / 144));

TEST(FrameLoop, ADraggedBodyEndsTheSameEveryRun) {
    const char* drag =
        "0.100 down 500 900\n0.150 move 520 900\n0.200 move 560 905\n0.260 move 600 910\n"
        "0.300 up 600 910\n";
    auto run = [&] {
        std::vector<ReplayEvent> events;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return a rotation.
        EXPECT_FALSE(ParseReplay(drag, "drag.txt", events));
        ReplayPlayer player(std::move(events));
        Scene scene;
        SceneObject& body = scene.CreateObject("Body");
        body.AddComponent<DragTurner>();
        FrameLoop loop(scene, {.replay = &player});
        while (!loop.Finished()) loop.RunFrame(1.0f / 60, {});
        // The lift at 0.300 s falls in frame 18 at 60 frames a second.
        EXPECT_EQ(scene.Time().frameCount, 18u) << "the replay ends with the frame that sees its last event";
        return body.GetTransform().Rotation();
    };
    const Quat first = run();
    const Quat second = run();
    EXPECT_EQ(first, second) << "bit for bit";
    // The moves travel 20 + 40 + 40 = 100 pixels; at -0.5 degrees each that is -50, which reads as
    // 310.
    EXPECT_NEAR(ToEuler(first).y, 310, 1e-3) << "100 pixels to the right turn it 50 degrees";
}

// In steps of 0.1 s the ninth frame stands at 0.9 and the tenth reaches both 0.95 and 1.0; a quit
// time of 0 is reached before any frame runs.
TEST(FrameLoop, EndsAtTheFirstFrameThatReachesTheQuitTime) {
    EXPECT_EQ(RunLogged(0.1f, 100, {.quitAt = 1.0}).frames, 10u);
    EXPECT_EQ(RunLogged(0.1f, 100, {.quitAt = 0.95}).frames, 10u);
    EXPECT_EQ(RunLogged(0.1f, 100, {.quitAt = 0}).frames, 0u);
}

TEST(FrameLoop, AQuitInTheReplayEndsTheRun) {
    std::vector<ReplayEvent> events;
    ASSERT_FALSE(ParseReplay("0.25 quit\n", "q.txt", events));
    ReplayPlayer player(std::move(events));
    // The frames stand at 0.1, 0.2 and 0.3 s, so the third is the first to reach 0.25, long before
    // the quit time of 5.
    EXPECT_EQ(RunLogged(0.1f, 100, {.quitAt = 5, .replay = &player}).frames, 3u);
}

TEST(FrameLoop, ScreenshotsFallDueOnceAtTheirFrame) {
    Scene scene;
    // The list is not in time order. Time 0 falls due with frame 1, 0.25 with frame 3 at 0.3 s,
    // and 9 lies beyond the quit time, so it counts as missed.
    FrameLoop loop(scene, {.quitAt = 0.5, .screenshots = {{0.25, "b.png"}, {0, "a.png"}, {9, "late.png"}}});
    std::vector<std::pair<std::uint64_t, std::string>> taken;
    while (!loop.Finished()) {
        loop.RunFrame(0.1f, {});
        for (const auto& file : loop.DueScreenshots())
            taken.emplace_back(scene.Time().frameCount, file.string());
    }
    EXPECT_EQ(taken, (std::vector<std::pair<std::uint64_t, std::string>>{{1, "a.png"}, {3, "b.png"}}));
    ASSERT_EQ(loop.MissedScreenshots().size(), 1u);
    EXPECT_EQ(loop.MissedScreenshots()[0].file, "late.png");
}

TEST(FrameLoop, OpensTheRequestedPuzzleAfterTheFirstFrame) {
    Scene scene;
    std::vector<std::pair<std::uint64_t, int>> opened;
    // The run goes on after the puzzle opens, so a callback made again in a later frame would
    // leave a second entry.
    FrameLoop loop(scene, {.quitAt = 1, .puzzle = 12, .openPuzzle = [&](Scene& s, int puzzle) {
                               opened.emplace_back(s.Time().frameCount, puzzle);
                               return true;
                           }});
    while (!loop.Finished()) loop.RunFrame(0.1f, {});
    EXPECT_EQ(opened, (std::vector<std::pair<std::uint64_t, int>>{{1, 12}}));
    EXPECT_FALSE(loop.Failure());
}

TEST(FrameLoop, ASceneWithoutAPuzzleControllerEndsTheRunWithAMessage) {
    Scene scene;
    // A callback that returns false ends the loop after frame 1, although the quit time would
    // allow ten.
    FrameLoop loop(scene, {.quitAt = 1, .puzzle = 3, .openPuzzle = [](Scene&, int) { return false; }});
    while (!loop.Finished()) loop.RunFrame(0.1f, {});
    EXPECT_EQ(scene.Time().frameCount, 1u);
    ASSERT_TRUE(loop.Failure());
    EXPECT_EQ(*loop.Failure(), "--puzzle: the scene has no puzzle controller to open puzzle 3");
}

}  // namespace
}  // namespace ts
