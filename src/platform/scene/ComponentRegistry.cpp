/*
 * Keeps a map from kind name to factory, which Add fills, Create searches to run the matching
 * factory on an object, and Kinds lists.
 */
#include "platform/scene/ComponentRegistry.h"

namespace ts {

void ComponentRegistry::Add(std::string kind, Factory factory) {
    assert(kind != "Component" && "ComponentRegistry::Add: the kind must override KindName()");
    assert(!kind.empty() && factory && "ComponentRegistry::Add: a kind needs a name and a factory");
    // emplace leaves an existing entry alone, so with asserts compiled out the first factory
    // registered under a name stays.
    [[maybe_unused]] const bool added = factories_.emplace(std::move(kind), std::move(factory)).second;
    assert(added && "ComponentRegistry::Add: this kind name is registered already");
}

Component* ComponentRegistry::Create(std::string_view kind, SceneObject& object) const {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    const auto found = factories_.find(kind);
    if (found == factories_.end()) return nullptr;
    Component& made = found->second(object);
    assert(made.KindName() == kind && "ComponentRegistry: a factory made a component of another kind");
    return &made;
}

std::vector<std::string> ComponentRegistry::Kinds() const {
    std::vector<std::string> kinds;
    kinds.reserve(factories_.size());
    for (const auto& [kind, factory] : factories_) kinds.push_back(kind);
    return kinds;
}

}  // namespace ts
