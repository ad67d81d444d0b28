#pragma once
// A node of the scene: a name, an own active flag, a transform, ordered children and components.
// Objects are owned by their parent (top-level ones by the scene) and go when destroyed, with their
// children, at the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ts {

class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene& GetScene() const { return scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Switching off disables the components at once; switching on wakes and enables them at the
    // start of the next frame, in scene order.
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(std::size_t index) const { return *children_[index]; }
    // Moves this object to the end of `parent`'s children (nullptr: the top level). With
    // `keepWorld` the world position, rotation and scale stay; otherwise the local values do.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    // A descendant by a path of child names, "Panel/Buttons/Back"; nullptr when absent.
    SceneObject* Find(std::string_view path) const;
    // The path of names from the top level, for messages and dumps.
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        Attach(std::move(owned));
        return component;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        }
        return nullptr;
    }
    std::size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(std::size_t index) const { return *components_[index]; }

    // Marks the object, its children and their components for destruction at the end of the frame.
    void Destroy();
    bool DestroyPending() const { return destroyPending_; }

    const Lifeline& GetLifeline() const { return lifeline_; }

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);

    Scene& scene_;
    std::string name_;
    Transform transform_;
    Lifeline lifeline_;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ts
