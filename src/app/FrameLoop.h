#pragma once
// One run of the scene, frame by frame, the same with a window or without: feeds each frame the
// events gathered from the window and the replay's events due by its time, records what reached
// the scene, opens the requested puzzle after the first frame, writes the scene dumps that fall due
// (SceneStateDump, at the end of their frame: no GL needed), says which screenshots fall due and
// when the run is over (quit requested, quit time reached, replay played out).
//
//   FrameLoop loop(scene, plan);
//   while (!loop.Finished()) {
//       loop.RunFrame(step, windowEvents);
//       for (const auto& file : loop.DueScreenshots()) ...;  // after drawing the frame
//   }
//   scene.Shutdown();
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "platform/core/PlatformEvent.h"

namespace ts {

class ReplayPlayer;
class ReplayRecorder;
class Scene;

struct FramePlan {
    std::optional<double> quitAt{};  // scene seconds; none: until a quit request or the replay's end
    std::optional<int> puzzle{};     // opened after the first frame
    std::vector<ScreenshotRequest> screenshots{};
    std::vector<SceneDumpRequest> sceneDumps{};
    ReplayPlayer* replay = nullptr;      // not owned; outlives the loop
    ReplayRecorder* recorder = nullptr;  // not owned; outlives the loop
    // Opens puzzle N in the scene; false when the scene cannot (no puzzle controller).
    std::function<bool(Scene&, int)> openPuzzle{};
};

class FrameLoop {
public:
    FrameLoop(Scene& scene, FramePlan plan);

    // One frame of `deltaSeconds` (capped as the scene caps it) that sees `live` and the replay's
    // events whose time its time reaches, in that order.
    void RunFrame(float deltaSeconds, std::span<const PlatformEvent> live);

    // The quit was requested (by the scene, or by an ending signal: see EndSignals.h), the quit time
    // reached, the replay played out (without a quit time), or the run failed.
    bool Finished() const;
    // A one-line message when the run cannot go on (the puzzle could not be opened).
    const std::optional<std::string>& Failure() const { return failure_; }

    // The files of the screenshots due at the frame just run, each handed out once.
    const std::vector<std::filesystem::path>& DueScreenshots() const { return due_; }
    // Screenshots whose time the run never reached.
    std::vector<ScreenshotRequest> MissedScreenshots() const;

    // Scene dumps whose time the run never reached.
    std::vector<SceneDumpRequest> MissedSceneDumps() const;
    // The files of the scene dumps that fell due and could not be written, in the order they fell due.
    const std::vector<std::filesystem::path>& UnwrittenSceneDumps() const { return unwritten_; }

    // What the scene saw in the frame just run (live events first, then the replay's).
    std::span<const PlatformEvent> FrameEvents() const { return frameEvents_; }

private:
    Scene& scene_;
    FramePlan plan_;
    std::vector<bool> taken_;  // per screenshot
    std::vector<std::filesystem::path> due_;
    std::vector<bool> dumped_;  // per scene dump
    std::vector<std::filesystem::path> unwritten_;
    std::vector<PlatformEvent> frameEvents_;
    std::optional<std::string> failure_;
};

}  // namespace ts
