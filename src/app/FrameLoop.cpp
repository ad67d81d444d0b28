#include "app/FrameLoop.h"

#include <algorithm>

#include "app/EndSignals.h"
#include "app/Replay.h"
#include "app/SceneStateDump.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"
#include "platform/store/PreferencePlatform.h"

namespace ts {
namespace {

// Frame times are sums of float steps: a time counts as reached this much early.
constexpr double kReachSlack = 1e-6;

}  // namespace

FrameLoop::FrameLoop(Scene& scene, FramePlan plan)
    : scene_(scene),
      plan_(std::move(plan)),
      taken_(plan_.screenshots.size(), false),
      dumped_(plan_.sceneDumps.size(), false) {}

void FrameLoop::RunFrame(float deltaSeconds, std::span<const PlatformEvent> live) {
    due_.clear();
    const float step = std::clamp(deltaSeconds, 0.0f, FrameTime::kMaxDelta);
    // The time this frame will have: the scene adds the same float step to its double sum.
    const double frameTime = scene_.Time().time + step;

    frameEvents_.assign(live.begin(), live.end());
    if (plan_.replay) plan_.replay->Feed(frameTime, frameEvents_);
    for (const PlatformEvent& e : frameEvents_) {
        scene_.QueueEvent(e);
        if (e.kind == PlatformEvent::Kind::Paused || e.kind == PlatformEvent::Kind::Resumed)
            AudioSystem::Shared().Device().SetPaused(e.kind == PlatformEvent::Kind::Paused);
    }
    scene_.RunFrame(step);
    AudioSystem::Shared().Update(scene_.Time().deltaTime);
    // The first frame's starts counted the run with a longer wait for another program's lock (see
    // App.cpp); from the second frame on, a lock costs a frame at most.
    if (scene_.Time().frameCount == 1) PreferencePlatform::Store().SetBusyWait(PreferenceStore::kPlayBusyWait);

    if (plan_.recorder && !frameEvents_.empty()) {
        for (const PlatformEvent& e : frameEvents_) plan_.recorder->Record(scene_.Time().time, e);
        plan_.recorder->Flush();
    }
    if (plan_.puzzle && scene_.Time().frameCount == 1) {
        if (!plan_.openPuzzle || !plan_.openPuzzle(scene_, *plan_.puzzle))
            failure_ = "--puzzle: the scene has no puzzle controller to open puzzle " +
                       std::to_string(*plan_.puzzle);
    }
    for (std::size_t i = 0; i < plan_.screenshots.size(); ++i) {
        if (!taken_[i] && plan_.screenshots[i].time <= scene_.Time().time + kReachSlack) {
            taken_[i] = true;
            due_.push_back(plan_.screenshots[i].file);
        }
    }
    for (std::size_t i = 0; i < plan_.sceneDumps.size(); ++i) {
        if (!dumped_[i] && plan_.sceneDumps[i].time <= scene_.Time().time + kReachSlack) {
            dumped_[i] = true;
            if (!WriteSceneState(scene_, plan_.sceneDumps[i].file))
                unwritten_.push_back(plan_.sceneDumps[i].file);
        }
    }
}

bool FrameLoop::Finished() const {
    if (failure_ || scene_.QuitRequested() || scene_.IsShutDown() || EndRequested()) return true;
    if (plan_.quitAt) return scene_.Time().time + kReachSlack >= *plan_.quitAt;
    return plan_.replay && plan_.replay->Done();
}

namespace {

// The files of `requests` whose frame has not come (`done[i]` false).
std::vector<TimedFile> NotDone(const std::vector<TimedFile>& requests, const std::vector<bool>& done) {
    std::vector<TimedFile> missed;
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (!done[i]) missed.push_back(requests[i]);
    return missed;
}

}  // namespace

std::vector<SceneDumpRequest> FrameLoop::MissedSceneDumps() const {
    return NotDone(plan_.sceneDumps, dumped_);
}

std::vector<ScreenshotRequest> FrameLoop::MissedScreenshots() const {
    return NotDone(plan_.screenshots, taken_);
}

}  // namespace ts
