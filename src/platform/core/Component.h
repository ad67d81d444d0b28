#pragma once
// A piece of behaviour attached to a scene object. The scene calls the hooks in this order
// (see Scene.h for the frame):
//   Awake       once, when the object is first active (at once when added to an active object)
//   OnEnable    each time the component becomes active and enabled
//   Start       once, before its first Update, in scene order
//   Update      every frame while active and enabled. A kind with no per-frame work leaves it out:
//               the default one tells the scene so at its first call, and from then on no component
//               of that kind is visited (an override must never call Component::Update)
//   OnDisable   each time it stops being active and enabled
//   OnDestroy   once, when it or its object is destroyed, if it ever woke
//   OnApplicationFocus / OnApplicationPause   window notices, to every active and enabled component
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ts {

class Fields;
class Scene;
class SceneObject;
class Transform;
struct FrameTime;

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const FrameTime& Time() const;

    // The component's own switch; it runs only while this is on and its object is active.
    bool Enabled() const { return enabledSelf_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }

    // Starts a delayed routine owned by this component: it runs at once up to its first wait, and
    // ends, at the latest, when the component is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);

    // Designer settings, declared once: the scene loader, templates and debug dumps all use it.
    virtual void Describe(Fields&) {}
    // The kind's name as scene files spell it.
    virtual std::string_view KindName() const { return "Component"; }

    const Lifeline& GetLifeline() const { return lifeline_; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { noUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class Scene;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    Lifeline lifeline_;
    bool enabledSelf_ = true;
    bool awake_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable not since
    bool started_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool noUpdate_ = false;  // its kind has no Update of its own (learnt at its first update)
};

}  // namespace ts
