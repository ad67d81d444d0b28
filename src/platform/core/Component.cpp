/*
 * Forwards a component's calls to its object and scene. All of them go through object_, which is
 * still null while a constructor runs, so they must wait until the component is attached.
 */
#include "platform/core/Component.h"

#include <cstdio>
#include <exception>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace ts {

void Routine::promise_type::unhandled_exception() noexcept {
    std::fputs("turnshard: a routine threw; routines must not throw\n", stderr);
    std::terminate();
}

Component::~Component() = default;

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Scene& Component::GetScene() const { return object_->GetScene(); }
const FrameTime& Component::Time() const { return object_->GetScene().Time(); }

void Component::SetEnabled(bool enabled) {
    // Setting the same value again does nothing. Otherwise, switching on only marks activation as
    // pending, while switching off refreshes this component directly.
    if (enabledSelf_ == enabled) return;
    enabledSelf_ = enabled;
    if (enabled)
        GetScene().MarkActivationPending();
    else
        GetScene().Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return GetScene().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) { GetScene().StopRoutine(handle); }

}  // namespace ts
