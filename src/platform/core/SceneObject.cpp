/*
 * Keeps the object tree, in which each parent owns its children and the scene owns the top level.
 * Changes to parents and active flags are stored at once, and the scene is then told what follows
 * from them: MarkOrderDirty when its traversal lists are stale, Refresh when enable states must
 * match now, MarkActivationPending when waking can wait for the next frame. Destroy only sets
 * marks, so the object stays in the tree until the scene's own pass removes it.
 */
#include "platform/core/SceneObject.h"

#include <cassert>

#include "platform/core/Scene.h"

namespace ts {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (active) {
        // Under an inactive ancestor nothing is due yet; switching that ancestor on marks the
        // activation later.
        if (ActiveInHierarchy()) scene_.MarkActivationPending();
    } else {
        scene_.Refresh(*this);
    }
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (const SceneObject* p = parent; p; p = p->parent_)
        assert(p != this && "SetParent: an object cannot become its own descendant");
    // These getters walk the parent chain, so they must run before parent_ changes.
    const Vec3 position = transform_.Position();
    const Quat rotation = transform_.Rotation();
    const Vec3 scale = transform_.LossyScale();

    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == this) {
                // Ownership leaves the slot before the erase; erasing a slot that still held the
                // pointer would delete this object.
                self = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
    } else {
        self = scene_.ReleaseRoot(*this);
    }
    assert(self && "SetParent: object not found under its parent");
    parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        scene_.TakeOwnership(std::move(self));

    if (keepWorld) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        const Vec3 parentScale = parent ? parent->transform_.LossyScale() : Vec3(1, 1, 1);
        Vec3 local = scale;
        // World scale 6 under a parent scale of 2 gives local 3. Where the parent's scale is 0,
        // the old world number becomes the local one.
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0) local[i] = scale[i] / parentScale[i];
        transform_.SetLocalScale(local);
    }
    scene_.MarkOrderDirty();
    if (ActiveInHierarchy())
        scene_.MarkActivationPending();
    else
        scene_.Refresh(*this);
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skipping empty names makes "A//B" equal "A/B"; an empty path gives this object itself.
        if (name.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& child : at->children_) {
            if (child->name_ == name) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    scene_.MarkOrderDirty();
    if (scene_.Loading())
        scene_.MarkActivationPending();
    else if (ActiveInHierarchy())
        scene_.Refresh(c);
}

void SceneObject::Destroy() {
    destroyPending_ = true;
    scene_.MarkDestroyPending();
}

}  // namespace ts
