#pragma once
// How long the game may rest before its next frame, in a desktop window and in a browser page alike.
// Idle: when no finger is down, no event has come for kAwakeAfterInputMilliseconds and nothing in the
// scene moves, the next frame waits until the scene's next routine is due (never longer than
// kLongestWaitMilliseconds) or, with no routine running, kIdleRefreshMilliseconds.
#include <optional>

namespace ts {

// What the loop knows before a frame, to decide how long it may sleep for an event first.
struct IdleState {
    bool idleWaits = true;    // DesktopSettings::idleWaits
    bool firstFrame = false;  // the first frame never waits
    bool fingerDown = false;
    bool sceneMoves = false;                      // SceneMoves: the next frame is wanted at once
    std::optional<double> nextRoutine{};          // Scene::SecondsToNextRoutine
    double secondsSinceInput = 0;                 // real seconds since the last event
    std::optional<double> secondsToPacedFrame{};  // until the pace lets the next frame begin, when paced
};

struct IdleWait {
    // After any event, frames keep coming this long (a touch's effects run on for a moment).
    static constexpr int kAwakeAfterInputMilliseconds = 1000;
    // Longest sleep while a routine waits on time; under the scene's cap on one frame's time.
    static constexpr int kLongestWaitMilliseconds = 300;
    // Longest sleep with no routine running: the screen is redrawn this often all the same, a net for a
    // change nothing announced. Everything that moves keeps the scene awake (Scene::KeepAwake) and a
    // load waits in a routine, so the net is seldom needed, and each refresh draws a whole frame: once a
    // second, the menu's frames alone took 2 % of a core on Mesa's software rasteriser.
    static constexpr int kIdleRefreshMilliseconds = 10000;

    // Milliseconds to wait for an event before the next frame; 0: run it at once.
    static int WaitBeforeFrame(const IdleState& state);
};

}  // namespace ts
