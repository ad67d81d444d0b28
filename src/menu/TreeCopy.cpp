/*
 * Clones an object tree in stages: it checks that every component kind can be made, has each
 * component's Describe fill a Recorder, creates the objects and components, and at last runs
 * Describe again on the new components with a Replayer that hands the recorded values back. A
 * refusal comes before the first object is created. Values are matched by position alone, so both
 * walks visit an object's components before its children. References are resolved last, since a
 * setting may point to an object made later in the walk.
 */
#include "menu/TreeCopy.h"

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "menu/GroupScrollView.h"
#include "menu/ItemScrollView.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ts {

namespace {

using Factory = Component& (*)(SceneObject&);

template <class T>
Component& Make(SceneObject& object) {
    return object.AddComponent<T>();
}

// The kinds a copy can make, by exact type (a subclass is another kind).
Factory FactoryFor(const Component& component) {
    // Built on the first call and kept. A kind missing from this table makes CopyTree refuse each
    // tree that contains it.
    static const std::pair<std::type_index, Factory> kinds[] = {
        {typeid(RectTransform), &Make<RectTransform>},
        {typeid(Image), &Make<Image>},
        {typeid(Text), &Make<Text>},
        {typeid(Button), &Make<Button>},
        {typeid(RectMask), &Make<RectMask>},
        {typeid(AspectRatioFitter), &Make<AspectRatioFitter>},
        {typeid(ItemScrollView), &Make<ItemScrollView>},
        {typeid(GroupScrollView), &Make<GroupScrollView>},
    };
    const std::type_index type(typeid(component));
    for (const auto& [kind, factory] : kinds)
        if (kind == type) return factory;
    return nullptr;
}

using Value = std::variant<float, int, bool, std::string, Vec2, Vec3, Color, AnimationCurve, std::vector<int>,
                           const SceneObject*, std::vector<const SceneObject*>, std::shared_ptr<Texture>,
                           std::shared_ptr<Sprite>, std::shared_ptr<AudioClip>, const Component*>;

// Reads every declared setting of a component, in declaration order.
class Recorder final : public Fields {
public:
    // Field names are dropped, so a value's index is its only identity: every overload must append
    // exactly one entry.
    std::vector<Value> values;
    bool copyable = true;  // false once a setting cannot be shared by a copy

    void Field(std::string_view, float& v) override { values.emplace_back(v); }
    void Field(std::string_view, int& v) override { values.emplace_back(v); }
    void Field(std::string_view, bool& v) override { values.emplace_back(v); }
    void Field(std::string_view, std::string& v) override { values.emplace_back(v); }
    void Field(std::string_view, Vec2& v) override { values.emplace_back(v); }
    void Field(std::string_view, Vec3& v) override { values.emplace_back(v); }
    void Field(std::string_view, Color& v) override { values.emplace_back(v); }
    void Field(std::string_view, AnimationCurve& v) override { values.emplace_back(v); }
    void Field(std::string_view, std::vector<int>& v) override { values.emplace_back(v); }
    // Stores the source's own target; its copy does not exist yet, so the Replayer does the
    // mapping.
    void Field(std::string_view, Ref<SceneObject>& v) override {
        values.emplace_back(static_cast<const SceneObject*>(v.Get()));
    }
    void Field(std::string_view, std::vector<Ref<SceneObject>>& v) override {
        std::vector<const SceneObject*> targets;
        targets.reserve(v.size());
        for (const auto& ref : v) targets.push_back(ref.Get());
        values.emplace_back(std::move(targets));
    }
    // A set material refuses the tree, while an empty one still appends a 0 to hold its place. For
    // a float, an empty material and an int the list is [float, 0, int], and the int is read back
    // from index 2.
    void Field(std::string_view, std::shared_ptr<Material>& v) override {
        if (v) copyable = false;
        values.emplace_back(0);
    }
    void Field(std::string_view, std::shared_ptr<Texture>& v) override { values.emplace_back(v); }
    void Field(std::string_view, std::shared_ptr<Sprite>& v) override { values.emplace_back(v); }
    void Field(std::string_view, std::shared_ptr<AudioClip>& v) override { values.emplace_back(v); }
    void ComponentField(std::string_view, ComponentLink& link) override {
        values.emplace_back(static_cast<const Component*>(link.component));
    }
};

// What was made for what: source objects and components with their copies, in tree order.
struct Pairs {
    std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
    std::vector<std::pair<const Component*, Component*>> components;

    // A linear search for each reference; null is handled by the callers, which do not look it up.
    SceneObject* Map(const SceneObject* source) const {
        for (const auto& [from, to] : objects)
            if (from == source) return to;
        return const_cast<SceneObject*>(source);  // outside the tree: the same target
    }
    Component* Map(const Component* source) const {
        for (const auto& [from, to] : components)
            if (from == source) return to;
        return const_cast<Component*>(source);
    }
};

// Writes recorded settings into the copy, in the same order, with references into the tree mapped.
class Replayer final : public Fields {
public:
    // Keeps references only, so the values and pairs must outlive the replayer.
    Replayer(const std::vector<Value>& values, const Pairs& pairs) : values_(values), pairs_(pairs) {}

    void Field(std::string_view, float& v) override { Take(v); }
    void Field(std::string_view, int& v) override { Take(v); }
    void Field(std::string_view, bool& v) override { Take(v); }
    void Field(std::string_view, std::string& v) override { Take(v); }
    void Field(std::string_view, Vec2& v) override { Take(v); }
    void Field(std::string_view, Vec3& v) override { Take(v); }
    void Field(std::string_view, Color& v) override { Take(v); }
    void Field(std::string_view, AnimationCurve& v) override { Take(v); }
    void Field(std::string_view, std::vector<int>& v) override { Take(v); }
    void Field(std::string_view, Ref<SceneObject>& v) override {
        const SceneObject* target = nullptr;
        Take(target);
        v = Ref<SceneObject>(target ? pairs_.Map(target) : nullptr);
    }
    void Field(std::string_view, std::vector<Ref<SceneObject>>& v) override {
        std::vector<const SceneObject*> targets;
        Take(targets);
        v.clear();
        for (const SceneObject* target : targets) v.emplace_back(target ? pairs_.Map(target) : nullptr);
    }
    // Steps over the placeholder the Recorder stored and leaves the material untouched.
    void Field(std::string_view, std::shared_ptr<Material>&) override { ++next_; }
    void Field(std::string_view, std::shared_ptr<Texture>& v) override { Take(v); }
    void Field(std::string_view, std::shared_ptr<Sprite>& v) override { Take(v); }
    void Field(std::string_view, std::shared_ptr<AudioClip>& v) override { Take(v); }
    void ComponentField(std::string_view, ComponentLink& link) override {
        const Component* target = nullptr;
        Take(target);
        link.component = target ? pairs_.Map(target) : nullptr;
    }

private:
    // Hands out the next value if its type matches. On a mismatch or past the end the field keeps
    // what the new component had, yet the index still advances, so one mismatch does not shift the
    // fields after it. Describe must therefore declare the same fields in the same order on the
    // source and on a newly made component.
    template <class T>
    void Take(T& out) {
        if (next_ < values_.size())
            if (const T* value = std::get_if<T>(&values_[next_])) out = *value;
        ++next_;
    }

    const std::vector<Value>& values_;
    const Pairs& pairs_;
    std::size_t next_ = 0;
};

// MakeObjects calls the factory without testing it for null, so the whole subtree has to pass here
// first.
bool Copyable(const SceneObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (!FactoryFor(object.ComponentAt(i))) return false;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (!Copyable(object.Child(i))) return false;
    return true;
}

// Creates the copy of one object, then recurses into its children, adding each pair on the way.
// The declared settings are not yet filled in when it returns; CopyTree does that.
SceneObject& MakeObjects(const SceneObject& source, SceneObject& parent, Pairs& pairs) {
    Scene& scene = parent.GetScene();
    SceneObject& copy = scene.CreateObject(source.Name(), &parent);
    copy.SetActive(source.ActiveSelf());
    const Transform& from = source.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    pairs.objects.emplace_back(&source, &copy);
    for (std::size_t i = 0; i < source.ComponentCount(); ++i) {
        const Component& component = source.ComponentAt(i);
        Component& made = FactoryFor(component)(copy);
        made.SetEnabled(component.Enabled());
        pairs.components.emplace_back(&component, &made);
    }
    for (std::size_t i = 0; i < source.ChildCount(); ++i) MakeObjects(source.Child(i), copy, pairs);
    return copy;
}

}  // namespace

// The copy takes the source's present name and placement, so BuildGrid renames and places each
// copy afterwards. The source may already be a child of `parent`, as it is there, because the walk
// follows only the source's children; `parent` itself must lie outside the source, or the child
// loop would meet the copy it is making.
SceneObject* CopyTree(const SceneObject& source, SceneObject& parent) {
    if (!Copyable(source)) return nullptr;
    // Settings first, so that a tree that cannot be copied leaves nothing behind.
    std::vector<std::vector<Value>> settings;
    // The lambda gets itself as an argument, since it has no other way to recurse.
    const auto record = [&](auto& self, const SceneObject& object) -> bool {
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Recorder recorder;
            // Describe reads and writes through the same visitor; a recorder only reads.
            const_cast<Component&>(object.ComponentAt(i)).Describe(recorder);
            if (!recorder.copyable) return false;
            settings.push_back(std::move(recorder.values));
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            if (!self(self, object.Child(i))) return false;
        return true;
    };
    if (!record(record, source)) return nullptr;

    Pairs pairs;
    SceneObject& copy = MakeObjects(source, parent, pairs);
    // A root with two components and a child with one gives entries 0 and 1 to the root and 2 to
    // the child, in both lists. All objects exist by now, so each reference into the tree finds
    // its pair.
    for (std::size_t i = 0; i < pairs.components.size(); ++i) {
        Replayer replayer(settings[i], pairs);
        pairs.components[i].second->Describe(replayer);
    }
    return &copy;
}

}  // namespace ts
