#pragma once
// How a component declares its designer settings, once:
//
//   void PuzzleController::Describe(Fields& f) {
//       f.Field("TimeCreate", TimeCreate);
//       f.Field("SphereCurve", SphereCurve);
//       f.Field("_UIManager", uiManager);  // a Ref<PuzzleNotices>: an object path in scene files
//       f.Field("ChildImages", ChildImages);  // a std::vector<Ref<Image>>: a list of object paths
//   }
//
// The scene loader reads values into the fields, a dump writes them out; both are Fields. Every
// hook has a do-nothing default so that a visitor only handles the kinds it cares about.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace ts {

class AudioClip;
class Material;
class Texture;
struct Sprite;

// A reference to a component of some kind on an object: `pick` finds that kind on an object.
struct ComponentLink {
    Component* component = nullptr;
    Component* (*pick)(SceneObject&) = nullptr;
    std::string_view kind;  // for messages
};

class Fields {
public:
    virtual ~Fields() = default;
    virtual void Field(std::string_view, float&) {}
    virtual void Field(std::string_view, int&) {}
    virtual void Field(std::string_view, bool&) {}
    virtual void Field(std::string_view, std::string&) {}
    virtual void Field(std::string_view, Vec2&) {}
    virtual void Field(std::string_view, Vec3&) {}
    virtual void Field(std::string_view, Color&) {}
    virtual void Field(std::string_view, AnimationCurve&) {}
    virtual void Field(std::string_view, std::vector<int>&) {}
    virtual void Field(std::string_view, Ref<SceneObject>&) {}
    virtual void Field(std::string_view, std::vector<Ref<SceneObject>>&) {}
    // Assets by their path under assets/ without extension in scene files ("UI/lock"); a
    // material is described inline (colour and textures).
    virtual void Field(std::string_view, std::shared_ptr<Material>&) {}
    virtual void Field(std::string_view, std::shared_ptr<Texture>&) {}
    virtual void Field(std::string_view, std::shared_ptr<Sprite>&) {}
    virtual void Field(std::string_view, std::shared_ptr<AudioClip>&) {}
    virtual void ComponentField(std::string_view, ComponentLink&) {}
    // A list of references to components of one kind, in order; an entry may be null. A visitor that
    // makes the list anew takes `pick` and `kind` for its entries from `blank`, whose component is null.
    virtual void ComponentListField(std::string_view, std::vector<ComponentLink>&,
                                    const ComponentLink& /*blank*/) {}
    // A rule the settings read so far must keep, called after their Field lines: `holds` false makes
    // the scene loader refuse the file, naming the setting `name` and `rule` ("must be above 0").
    // Other visitors ignore it.
    virtual void Require(std::string_view /*name*/, bool /*holds*/, std::string_view /*rule*/) {}

    template <class T>
        requires std::is_base_of_v<Component, T>
    void Field(std::string_view name, Ref<T>& ref) {
        ComponentLink link{ref.Get(), [](SceneObject& o) -> Component* { return o.GetComponent<T>(); }, name};
        ComponentField(name, link);
        ref = Ref<T>(dynamic_cast<T*>(link.component));
    }

    // A reference by an interface that components implement (the flow as the puzzle knows it): in
    // scene files an object path like any component reference, to the object's first component that
    // implements it.
    template <class T>
        requires(!std::is_base_of_v<Component, T> && std::is_polymorphic_v<T>)
    void Field(std::string_view name, Ref<T>& ref) {
        ComponentLink link{dynamic_cast<Component*>(ref.Get()),
                           [](SceneObject& o) -> Component* { return dynamic_cast<Component*>(o.GetComponent<T>()); },
                           name};
        ComponentField(name, link);
        T* target = dynamic_cast<T*>(link.component);
        ref = target ? Ref<T>(target, link.component->GetLifeline()) : Ref<T>();
    }

    template <class T>
        requires std::is_base_of_v<Component, T>
    void Field(std::string_view name, std::vector<Ref<T>>& refs) {
        const ComponentLink blank{nullptr, [](SceneObject& o) -> Component* { return o.GetComponent<T>(); },
                                  name};
        std::vector<ComponentLink> links(refs.size(), blank);
        for (std::size_t i = 0; i < refs.size(); ++i) links[i].component = refs[i].Get();
        ComponentListField(name, links, blank);
        refs.clear();
        refs.reserve(links.size());
        for (const ComponentLink& link : links) refs.emplace_back(dynamic_cast<T*>(link.component));
    }
};

// An enum setting written as one of `names`, given in the enum's order; a name not among them leaves
// the value as it was.
template <class E, std::size_t N>
void EnumField(Fields& fields, std::string_view name, E& value, const char* const (&names)[N]) {
    std::string text = names[static_cast<std::size_t>(value)];
    fields.Field(name, text);
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i]) value = static_cast<E>(i);
}

}  // namespace ts
