/*
 * Runs a tree of objects frame by frame: events in, components woken, started and updated,
 * coroutines resumed, marked things torn down, late passes last. The tree owns the components;
 * order_, unstarted_ and updaters_ are raw-pointer views of it, rebuilt only while iterating_ is
 * zero, so a pass can walk by index while hooks change the tree. Destruction and tree changes
 * therefore set flags that a later step acts on. Coroutines sit in routines_ and resume by scene
 * time and frame count, and a component's teardown ends those it owns.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

namespace ts {
namespace {

// Frame times are sums of floats: a routine's wait counts as over this much early.
constexpr double kRoutineSlack = 1e-6;

}  // namespace

Scene::Scene(std::uint64_t seed, RealClock realClock) : realClock_(std::move(realClock)), random_(seed) {}

// After Shutdown the hooks have already run, so only the leftovers go. Otherwise shutDown_ is set
// before the teardown, so that Refresh can't wake or enable anything a hook switches on. No focus
// or pause notice is sent on this path.
Scene::~Scene() {
    if (!shutDown_) {
        shutDown_ = true;
        for (auto& root : roots_) TearDown(*root);
    }
    roots_.clear();
    for (auto& state : routines_) Finish(*state);
}

// The returned reference outlasts growth of the owning vector, because only the unique_ptr moves
// and the object stays where it is on the heap.
SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& created = *object;
    if (parent) {
        created.parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    MarkOrderDirty();
    return created;
}

std::unique_ptr<SceneObject> Scene::ReleaseRoot(SceneObject& object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == &object) {
            auto owned = std::move(*it);
            roots_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

// "Canvas/Menu/Scroll" splits into "Canvas", matched against the roots, and "Menu/Scroll", handed
// to that root's own Find. When several roots share the name, a miss under one goes on to the
// next.
SceneObject* Scene::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->Name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Scene::Destroy(Component& component) {
    component.destroyPending_ = true;
    destroyPending_ = true;
}

void Scene::EndLoading() {
    loading_ = false;
    WakePending();
}

// ---- enable state ----------------------------------------------------------------------------

void Scene::Refresh(Component& c) {
    // A component is live only when all of these hold; the rest of the function moves it one way
    // or the other, and does nothing when live_ already agrees.
    const bool want = !shutDown_ && c.enabledSelf_ && !c.destroyed_ && c.object_->ActiveInHierarchy();
    if (want && !c.live_) {
        if (loading_) {
            activationPending_ = true;
            return;
        }
        // Awake runs once in a component's life: the flag is set before the call, so a nested
        // Refresh doesn't repeat it, and a later enable goes straight to OnEnable.
        if (!c.awake_) {
            c.awake_ = true;
            c.Awake();
            // Awake may have switched its own object off.
            if (!c.enabledSelf_ || !c.object_->ActiveInHierarchy() || c.destroyed_) return;
        }
        c.live_ = true;
        if (!c.started_) startDue_ = true;
        c.OnEnable();
    } else if (!want && c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
}

void Scene::Refresh(SceneObject& object) {
    // By index: a hook may add components or children while we walk.
    for (std::size_t i = 0; i < object.components_.size(); ++i) Refresh(*object.components_[i]);
    for (std::size_t i = 0; i < object.children_.size(); ++i) Refresh(*object.children_[i]);
}

void Scene::WakePending() {
    if (!activationPending_ || loading_) return;
    // Cleared before the walk, so that an activation marked by a hook during it is kept for the
    // next call.
    activationPending_ = false;
    for (std::size_t i = 0; i < roots_.size(); ++i) Refresh(*roots_[i]);
}

void Scene::RebuildOrder() {
    // Inside a pass the rebuild is put off, not lost: orderDirty_ stays set and the next call
    // outside a pass does it. Clearing the lists here would pull them from under the loop that is
    // walking them.
    if (!orderDirty_ || iterating_ > 0) return;
    orderDirty_ = false;
    order_.clear();
    unstarted_.clear();
    updaters_.clear();
    auto visit = [this](auto& self, SceneObject& o) -> void {
        for (auto& c : o.components_) {
            order_.push_back(c.get());
            if (c->destroyed_) continue;
            if (!c->started_) unstarted_.push_back(c.get());
            if (!LacksUpdate(*c)) updaters_.push_back(c.get());
        }
        for (auto& child : o.children_) self(self, *child);
    };
    for (auto& root : roots_) visit(visit, *root);
}

// ---- the frame -------------------------------------------------------------------------------

void Scene::RunFrame(float deltaSeconds) {
    if (shutDown_) return;
    // A negative delta counts as 0 and a long stall as at most kMaxDelta, so scene time never runs
    // backwards or leaps.
    time_.deltaTime = std::clamp(deltaSeconds, 0.0f, FrameTime::kMaxDelta);
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    // 1. events
    for (const PlatformEvent& e : events_) {
        using K = PlatformEvent::Kind;
        switch (e.kind) {
            case K::FocusGained: SendFocus(true); break;
            case K::FocusLost: SendFocus(false); break;
            case K::Paused: SendPause(true); break;
            case K::Resumed: SendPause(false); break;
            case K::Resized:
                if (input_) input_->Resize(static_cast<int>(e.x), static_cast<int>(e.y));
                break;
            case K::Quit: quitRequested_ = true; break;
            default:
                if (input_) input_->Queue(e);
                break;
        }
    }
    events_.clear();
    if (input_) input_->BeginFrame(time_.deltaTime);

    // 2. wake and enable what was switched on
    if (loading_) loading_ = false;
    WakePending();

    // 3. start, 4. update: over the order as it stands; components added meanwhile wait a frame.
    RebuildOrder();
    if (startDue_) {
        // Cleared first: a component switched on by a Start raises it again (it starts this frame
        // if it comes later in the order, else at the next).
        startDue_ = false;
        ++iterating_;
        const std::size_t count = unstarted_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = unstarted_[i];
            // Checked at each turn, since an earlier Start may have switched this component off.
            // One that is skipped stays in unstarted_ until it is live and a start pass is due.
            if (c->live_ && !c->started_ && !c->destroyed_) {
                c->started_ = true;
                c->Start();
            }
        }
        --iterating_;
        std::erase_if(unstarted_, [](const Component* c) { return c->started_ || c->destroyed_; });
    }
    // Takes in what the Starts added or moved. New components can enter updaters_ here, but the
    // started_ test below keeps them from updating before their own Start.
    RebuildOrder();
    ++iterating_;
    const std::size_t updating = updaters_.size();
    bool learnt = false;
    for (std::size_t i = 0; i < updating; ++i) {
        Component* c = updaters_[i];
        if (c->live_ && c->started_ && !c->destroyed_) {
            c->Update();
            // One instance is enough to teach the scene about its whole kind. insert reports true
            // only for a kind not yet known, and the list is thinned after the loop because
            // erasing here would shift the indices.
            if (c->noUpdate_ && noUpdateKinds_.insert(&typeid(*c)).second) learnt = true;
        }
    }
    --iterating_;
    if (learnt) std::erase_if(updaters_, [this](const Component* c) { return LacksUpdate(*c); });

    // 5. routines
    ResumeRoutines();

    // 6. destruction
    DestroyPending();

    // 7. late passes
    for (auto& pass : latePasses_) pass();
}

void Scene::SendFocus(bool hasFocus) {
    RebuildOrder();
    ++iterating_;
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (order_[i]->live_) order_[i]->OnApplicationFocus(hasFocus);
    --iterating_;
}

void Scene::SendPause(bool paused) {
    RebuildOrder();
    ++iterating_;
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (order_[i]->live_) order_[i]->OnApplicationPause(paused);
    --iterating_;
}

void Scene::Shutdown() {
    if (shutDown_) return;
    // The notices go out while components are still live; once shutDown_ is set, the teardown
    // can't be undone by a hook that enables something.
    SendFocus(false);
    SendPause(true);
    shutDown_ = true;
    for (auto& root : roots_) TearDown(*root);
    roots_.clear();
    order_.clear();
    unstarted_.clear();
    updaters_.clear();
}

// ---- destruction -----------------------------------------------------------------------------

void Scene::TearDown(Component& c) {
    // Makes a second teardown harmless. The hooks mirror what the component went through:
    // OnDisable only if it was live, OnDestroy only if it ever woke.
    if (c.destroyed_) return;
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (c.awake_) c.OnDestroy();
    c.destroyed_ = true;
    // Comes after OnDestroy, so a routine started in that hook is ended too; from here on
    // destroyed_ makes StartRoutine refuse this owner.
    EndRoutinesOf(c);
    c.lifeline_.End();
}

void Scene::TearDown(SceneObject& object) {
    object.destroyPending_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) TearDown(*object.components_[i]);
    for (std::size_t i = 0; i < object.children_.size(); ++i) TearDown(*object.children_[i]);
    object.lifeline_.End();
}

void Scene::DestroyPending() {
    while (destroyPending_) {
        destroyPending_ = false;
        // Collect first, then tear down: hooks may mark more, which the next round takes.
        std::vector<SceneObject*> objects;
        std::vector<Component*> components;
        auto visit = [&](auto& self, SceneObject& o) -> void {
            if (o.destroyPending_) {
                objects.push_back(&o);
                return;  // its children go with it
            }
            for (auto& c : o.components_)
                if (c->destroyPending_ && !c->destroyed_) components.push_back(c.get());
            for (auto& child : o.children_) self(self, *child);
        };
        for (auto& root : roots_) visit(visit, *root);
        // All hooks run before anything is freed, so the pointers collected above stay valid
        // throughout. Components are erased before objects because finding their list goes through
        // object_.
        for (Component* c : components) TearDown(*c);
        for (SceneObject* o : objects) TearDown(*o);
        for (Component* c : components) {
            auto& list = c->object_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        for (SceneObject* o : objects) {
            auto& list = o->parent_ ? o->parent_->children_ : roots_;
            std::erase_if(list, [o](const std::unique_ptr<SceneObject>& p) { return p.get() == o; });
        }
        // order_ and its subsets still hold pointers to what was just freed; this forces a rebuild
        // before the next pass uses them.
        if (!objects.empty() || !components.empty()) MarkOrderDirty();
    }
}

// ---- routines --------------------------------------------------------------------------------

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    // Ownership of the coroutine frame passes to the state; without Release the Routine parameter
    // would destroy it on return.
    state->handle = routine.Release();
    state->owner = &owner;
    if (!state->handle || owner.destroyed_) {
        Finish(*state);
        return {};
    }
    // Listed before its first run, so that if the body destroys its own owner, EndRoutinesOf finds
    // the routine and marks it to stop.
    routines_.push_back(state);
    Resume(state);
    // During the routine pass erasing would shift the indices ResumeRoutines is using; that pass
    // removes finished entries itself at its end.
    if (!resuming_) std::erase_if(routines_, [](const auto& s) { return s->finished; });
    return RoutineHandle(state);
}

void Scene::StopRoutine(RoutineHandle& handle) {
    if (auto state = handle.Lock(); state && !state->finished) {
        // A coroutine may be destroyed only while suspended, so one that stops itself is merely
        // marked, and Resume finishes it at its next suspension.
        if (state->running)
            state->stopRequested = true;
        else
            Finish(*state);
    }
    handle.Reset();
}

std::size_t Scene::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

// ---- keeping frames coming -------------------------------------------------------------------

void Scene::KeepAwake(float seconds) {
    keepAwakeUntil_ = std::max(keepAwakeUntil_, time_.time + static_cast<double>(std::max(seconds, 0.0f)));
}

bool Scene::WantsFrames() const {
    if (time_.time < keepAwakeUntil_) return true;
    const auto due = SecondsToNextRoutine();
    return due && *due <= 0;
}

std::optional<double> Scene::SecondsToNextRoutine() const {
    std::optional<double> soonest;
    for (const auto& state : routines_) {
        if (state->finished || !state->handle) continue;
        const auto& promise = state->handle.promise();
        double left = 0;  // a frame wait: the next frame
        if (promise.wait == Routine::promise_type::Wait::Seconds) {
            // A 2 second wait begun at time 10 has 0.5 left at 11.5.
            left = state->waitStart + promise.seconds - time_.time;
            if (left <= kRoutineSlack) left = 0;  // as ResumeRoutines counts it
        }
        if (!soonest || left < *soonest) soonest = left;
    }
    return soonest;
}

void Scene::Resume(const std::shared_ptr<RoutineState>& state) {
    auto& promise = state->handle.promise();
    // Clears the previous wait, so that an old Seconds can't hold the routine back; the awaiter it
    // suspends on next writes the new one.
    promise.wait = Routine::promise_type::Wait::None;
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (state->handle.done() || state->stopRequested) {
        Finish(*state);
        return;
    }
    // The wait is measured from the scene time of the frame in which the routine suspended.
    state->waitStart = time_.time;
    state->waitFrame = time_.frameCount;
}

void Scene::Finish(RoutineState& state) {
    state.finished = true;
    if (state.handle) {
        state.handle.destroy();
        state.handle = {};
    }
}

void Scene::EndRoutinesOf(Component& owner) {
    for (auto& state : routines_) {
        if (state->owner != &owner || state->finished) continue;
        if (state->running)
            state->stopRequested = true;
        else
            Finish(*state);
    }
}

void Scene::ResumeRoutines() {
    resuming_ = true;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        // A copy, not a reference: the body may start another routine, and the push_back can
        // reallocate routines_.
        std::shared_ptr<RoutineState> state = routines_[i];
        // A wait begun in this frame can't end in it, so Seconds(0) resumes next frame, and
        // routines appended during this pass are passed over. The finished test must come first,
        // since Finish empties the handle read below.
        if (state->finished || time_.frameCount <= state->waitFrame) continue;
        const auto& promise = state->handle.promise();
        if (promise.wait == Routine::promise_type::Wait::Seconds &&
            time_.time - state->waitStart + kRoutineSlack < promise.seconds)
            continue;
        Resume(state);
    }
    resuming_ = false;
    std::erase_if(routines_, [](const auto& s) { return s->finished; });
}

}  // namespace ts
