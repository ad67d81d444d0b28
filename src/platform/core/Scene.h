#pragma once
// The single scene and its frame.
//
// One thread runs everything, in this order each frame (RunFrame):
//   1. queued backend events: touches, keys and the screen size to the scene's input (FrameInput),
//      focus and pause notices;
//   2. objects activated since the last frame wake up and are enabled, in scene order;
//   3. components that have not started start, in scene order;
//   4. every active component's Update, in scene order;
//   5. routines whose wait is over resume;
//   6. objects and components marked for destruction go, children with their parents;
//   7. the late passes (UI layout); the backend then renders.
// Scene order is depth first: an object, its components in order, then its children in order.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "platform/core/FrameInput.h"
#include "platform/core/PlatformEvent.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace ts {

class Scene {
public:
    explicit Scene(std::uint64_t seed = 1, RealClock realClock = SteadyRealClock());
    // Ends the scene: every live component is disabled and every awake one destroyed.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object at the end of `parent`'s children (nullptr: the top level).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    std::size_t RootCount() const { return roots_.size(); }
    SceneObject& Root(std::size_t index) const { return *roots_[index]; }
    // An object by its path from the top level, "Canvas/Menu/Scroll"; nullptr when absent.
    SceneObject* Find(std::string_view path) const;
    // The first component of type T in scene order.
    template <class T>
    T* FindComponent() const {
        for (const auto& root : roots_)
            if (T* found = FindIn<T>(*root)) return found;
        return nullptr;
    }

    // Marks one component for destruction at the end of the frame.
    void Destroy(Component& component);

    // While loading, added components wait and wake together, in scene order, when loading ends
    // (or at the next frame), so that references between them can be set first.
    void BeginLoading() { loading_ = true; }
    void EndLoading();

    void QueueEvent(const PlatformEvent& event) { events_.push_back(event); }
    void RunFrame(float deltaSeconds);
    // Passes run at step 7 of every frame, in the order added (UI layout).
    void AddLatePass(std::function<void()> pass) { latePasses_.push_back(std::move(pass)); }

    void SendFocus(bool hasFocus);
    void SendPause(bool paused);
    // Asks the application to end; the backend ends it after the current frame (Shutdown).
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // The backend declines the quit (a browser page has nothing to quit to) and the scene plays on.
    void CancelQuit() { quitRequested_ = false; }
    // What a closing window does, as phones do: focus-lost and pause notices to every live
    // component, then the scene ends. Safe to call twice.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }

    const FrameTime& Time() const { return time_; }
    double RealTimeSinceStartup() const { return realClock_(); }
    Random& Rand() { return random_; }
    // The input that takes the frame's touches, keys and screen size; none until one is attached
    // (InputOf, of the input layer, attaches one on first use). Without one they are dropped.
    FrameInput* GetFrameInput() const { return input_.get(); }
    void AttachInput(std::unique_ptr<FrameInput> input) { input_ = std::move(input); }

    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle& handle);
    std::size_t RunningRoutineCount() const;

    // Keeping frames coming. A window loop that waits for events when nothing moves asks these
    // before it waits; they change nothing in the frame itself.
    //
    // Frames are wanted until at least `seconds` of scene time from now (a per-frame animation
    // calls it when it starts, with its duration). A shorter call never shortens an open window.
    void KeepAwake(float seconds);
    // What an animation that sums its own frame times asks beyond its length: the float sum may
    // reach the end a frame after the scene's clock does.
    static constexpr float kFrameSumMargin = 0.1f;
    // Whether the next frame is wanted at once: a keep-awake window is open, or a routine waits on
    // the next frame, or a routine's wait on time is over.
    bool WantsFrames() const;
    // Scene seconds until the earliest routine may resume: 0 when one waits on the next frame or
    // its wait on time is over; none when no routine runs. A loop waits at most this long.
    std::optional<double> SecondsToNextRoutine() const;

    // Goes up whenever an object is made, moved or destroyed or a component added or destroyed:
    // whoever keeps a picture of the tree (the canvases) rebuilds it only when this has moved on.
    // Switching objects on and off and moving transforms do not count.
    std::uint64_t StructureVersion() const { return structureVersion_; }

    // Internal, for SceneObject and Component.
    void MarkActivationPending() { activationPending_ = true; }
    void MarkOrderDirty() {
        orderDirty_ = true;
        startDue_ = true;
        ++structureVersion_;
    }
    void MarkDestroyPending() { destroyPending_ = true; }
    void Refresh(SceneObject& object);  // brings the subtree's enable state in line at once
    void Refresh(Component& component);
    bool Loading() const { return loading_; }
    void TakeOwnership(std::unique_ptr<SceneObject> object) { roots_.push_back(std::move(object)); }
    std::unique_ptr<SceneObject> ReleaseRoot(SceneObject& object);

private:
    template <class T>
    static T* FindIn(const SceneObject& object) {
        if (T* own = object.GetComponent<T>()) return own;
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            if (T* found = FindIn<T>(object.Child(i))) return found;
        return nullptr;
    }
    void RebuildOrder();
    bool LacksUpdate(const Component& c) const { return c.noUpdate_ || noUpdateKinds_.contains(&typeid(c)); }
    void WakePending();
    void ResumeRoutines();
    void DestroyPending();
    void TearDown(SceneObject& object);
    void TearDown(Component& component);
    void EndRoutinesOf(Component& owner);
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(RoutineState& state);

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> order_;  // scene order; rebuilt when the tree changes
    // Subsets of order_, in scene order, so that a frame visits only what has work: the components
    // not started yet, and those whose kind is not known to lack an Update. Rebuilt with order_,
    // thinned after each pass.
    std::vector<Component*> unstarted_;
    std::vector<Component*> updaters_;
    // Kinds whose Update was found to be the empty default (learnt from any one live instance).
    std::unordered_set<const std::type_info*> noUpdateKinds_;
    // A component may be due to start: one became active and enabled before its Start, or the order
    // was rebuilt. Without it the start pass is skipped.
    bool startDue_ = true;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<PlatformEvent> events_;
    std::vector<std::function<void()>> latePasses_;
    FrameTime time_;
    double keepAwakeUntil_ = 0;  // scene time up to which frames are wanted
    RealClock realClock_;
    Random random_;
    std::unique_ptr<FrameInput> input_;
    bool loading_ = false;
    bool orderDirty_ = true;
    std::uint64_t structureVersion_ = 0;
    bool activationPending_ = false;
    bool destroyPending_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    int iterating_ = 0;    // inside a pass over order_: it must not be rebuilt
    bool resuming_ = false;  // inside the routine pass
};

}  // namespace ts
