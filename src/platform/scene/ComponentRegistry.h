#pragma once
// Which component kinds scene files may name, and how to make each one.
//
// A scene file names a component by its kind ("PuzzleController"); the registry turns that name into
// a new component on an object. The game fills one registry at start-up (RegisterGameComponents in
// src/app); tests fill their own with the kinds they need.
//
//   registry.Add<PuzzleController>();        // kind name from PuzzleController::KindName()
//   registry.Add("Probe", [](SceneObject& o) -> Component& { return o.AddComponent<Probe>(42); });
#include <cassert>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace ts {

class ComponentRegistry {
public:
    // Adds a new component of the kind to `object` and returns it.
    using Factory = std::function<Component&(SceneObject& object)>;

    // Registers a default-constructible kind under its own KindName(). Registering a name twice, or a
    // kind that does not override KindName(), is a programmer error.
    template <class T>
    requires std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>
    void Add() {
        const T probe{};
        Add(std::string(probe.KindName()),
            [](SceneObject& object) -> Component& { return object.AddComponent<T>(); });
    }
    void Add(std::string kind, Factory factory);

    bool Has(std::string_view kind) const { return factories_.find(kind) != factories_.end(); }
    // A new component of `kind` on `object`; nullptr for a kind nobody registered.
    Component* Create(std::string_view kind, SceneObject& object) const;
    // Every registered kind name, in alphabetical order.
    std::vector<std::string> Kinds() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace ts
