#pragma once
// Reads one component's settings from its JSON for the scene builder, through the component's
// Describe. Two passes over each component: the first (Values) sets values and assets and learns every
// name the component declares, so that the builder can refuse a key that names none; the second
// (References) sets object and component references, once every object of the build exists. A fault
// goes to the builder, which keeps the first; the reader then reads nothing more.
// Private to platform/scene.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneValues.h"

namespace ts::scenejson {

class FieldReader final : public Fields {
public:
    enum class Pass { Values, References };

    FieldReader(SceneBuilder& builder, const Record& record, Pass pass)
        : builder_(builder), record_(record), pass_(pass) {}

    bool Declared(std::string_view name) const { return declared_.find(name) != declared_.end(); }
    const std::set<std::string, std::less<>>& DeclaredNames() const { return declared_; }

    void Field(std::string_view name, float& v) override;
    void Field(std::string_view name, int& v) override;
    void Field(std::string_view name, bool& v) override;
    void Field(std::string_view name, std::string& v) override;
    void Field(std::string_view name, Vec2& v) override;
    void Field(std::string_view name, Vec3& v) override;
    void Field(std::string_view name, Color& v) override;
    void Field(std::string_view name, AnimationCurve& v) override;
    void Field(std::string_view name, std::vector<int>& v) override;

    void Require(std::string_view name, bool holds, std::string_view rule) override;

    void Field(std::string_view name, Ref<SceneObject>& ref) override;
    void Field(std::string_view name, std::vector<Ref<SceneObject>>& refs) override;
    void ComponentField(std::string_view name, ComponentLink& link) override;
    void ComponentListField(std::string_view name, std::vector<ComponentLink>& links,
                            const ComponentLink& blank) override;

    void Field(std::string_view name, std::shared_ptr<Texture>& texture) override;
    // A sprite is set once every component has its values (SceneBuilder::FinishSprites); meanwhile its
    // picture may decode on a worker while the build goes on. A later value for the same setting (a
    // template's "set") replaces the one waiting.
    void Field(std::string_view name, std::shared_ptr<Sprite>& sprite) override;
    void Field(std::string_view name, std::shared_ptr<AudioClip>& clip) override;
    void Field(std::string_view name, std::shared_ptr<Material>& material) override;

private:
    // The field's JSON when this pass sets it and the file gives it; notes the name either way.
    const Json* Take(std::string_view name, Pass wanted);
    // Take of a list of references: null when it is missing or, refused, not a list.
    const Json* TakeList(std::string_view name);

    std::string Place(std::string_view name) const { return At(record_.pointer, name); }
    void Fail(std::string place, std::string message);

    template <class T>
    void Plain(std::string_view name, T& value);

    // A path or null; false (with the error set) for anything else or a path that names nothing.
    bool ResolveObject(const Json& j, const std::string& place, SceneObject*& target);

    // The component of `link`'s kind on the object that `j` names, or nullptr for null; false (with the
    // error set) for a bad path or an object without such a component.
    bool ResolveComponent(const Json& j, const std::string& place, std::string_view name,
                          const ComponentLink& link, Component*& picked);

    template <class T, class Loader>
    bool LoadAsset(const Json& j, const std::string& place, std::shared_ptr<T>& out, const Loader& loader,
                   std::string_view what);
    template <class T, class Loader>
    void Asset(std::string_view name, std::shared_ptr<T>& out, const Loader& loader, std::string_view what);

    SceneBuilder& builder_;
    const Record& record_;
    Pass pass_;
    std::set<std::string, std::less<>> declared_;
};

}  // namespace ts::scenejson
