/*
 * Turns a live scene into scene-file text by walking it depth first. DumpScene gathers the root
 * objects, DumpObject builds one object's entry and calls itself for the children, and a
 * component's Describe hands its settings to a FieldWriter, which stores them by name in that
 * component's entry. Keys come out in the order they are first assigned, so the order of the
 * statements here is the layout of the text. References and assets become paths, or null where
 * there is none.
 */
#include "platform/scene/SceneDump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture.h"
#include "platform/scene/SceneValues.h"

namespace ts {
namespace {

using Json = scenejson::OrderedJson;  // keys in the order written: name first, as a designer writes it

using scenejson::Write;
using scenejson::WriteObjectPath;
using scenejson::WriteTexturePath;

// Euler angles read back from a rotation carry float noise (29.999998 for 30); a thousandth of a
// degree keeps the dump stable from one load to the next.
float TidyDegrees(float degrees) {
    // 359.9996 rounds up to 360 and then wraps to 0, so an angle a hair under a full turn dumps
    // the same as none. A tiny negative such as -0.0002 rounds to -0, which the last line turns
    // into plain 0. Other negative angles keep their sign.
    float tidy = std::round(degrees * 1000.0f) / 1000.0f;
    if (tidy >= 360.0f) tidy -= 360.0f;
    return tidy == 0.0f ? 0.0f : tidy;  // no "-0"
}

// Describe passes settings by reference because Fields also serves readers; the overloads here
// only read them. The writer holds a reference to the caller's JSON entry, so that entry must
// outlive it and stay in place while Describe runs.
class FieldWriter final : public Fields {
public:
    explicit FieldWriter(Json& out) : out_(out) {}

    void Field(std::string_view name, float& v) override { Put(name, Write(v)); }
    void Field(std::string_view name, int& v) override { Put(name, v); }
    void Field(std::string_view name, bool& v) override { Put(name, v); }
    void Field(std::string_view name, std::string& v) override { Put(name, v); }
    void Field(std::string_view name, Vec2& v) override { Put(name, Write(v)); }
    void Field(std::string_view name, Vec3& v) override { Put(name, Write(v)); }
    void Field(std::string_view name, Color& v) override { Put(name, Write(v)); }
    void Field(std::string_view name, AnimationCurve& curve) override { Put(name, Write(curve)); }
    void Field(std::string_view name, std::vector<int>& v) override { Put(name, v); }
    void Field(std::string_view name, Ref<SceneObject>& ref) override {
        Put(name, WriteObjectPath(ref.Get()));
    }
    void Field(std::string_view name, std::vector<Ref<SceneObject>>& refs) override {
        // An unset reference still takes its place as null, so a list of three with an empty
        // middle gives three entries and the positions survive.
        Json paths = Json::array();
        for (const auto& ref : refs) paths.push_back(WriteObjectPath(ref.Get()));
        Put(name, std::move(paths));
    }
    void ComponentField(std::string_view name, ComponentLink& link) override {
        // Only the holding object's path is written, not the component's kind, so two components
        // on one object give the same text.
        Put(name, WriteObjectPath(link.component ? &link.component->Object() : nullptr));
    }
    void ComponentListField(std::string_view name, std::vector<ComponentLink>& links,
                            const ComponentLink& /*blank*/) override {
        Json paths = Json::array();
        for (const ComponentLink& link : links)
            paths.push_back(WriteObjectPath(link.component ? &link.component->Object() : nullptr));
        Put(name, std::move(paths));
    }
    void Field(std::string_view name, std::shared_ptr<Texture>& texture) override {
        Put(name, WriteTexturePath(texture.get()));
    }
    void Field(std::string_view name, std::shared_ptr<Sprite>& sprite) override {
        // The sprite is written as its texture's path; a sprite whose texture is missing or has no
        // name gives null, just as no sprite does.
        Put(name, sprite ? WriteTexturePath(sprite->texture.get()) : Json(nullptr));
    }
    void Field(std::string_view name, std::shared_ptr<AudioClip>& clip) override {
        Put(name, clip && !clip->assetPath.empty() ? Json(clip->assetPath) : Json(nullptr));
    }
    void Field(std::string_view name, std::shared_ptr<Material>& material) override {
        if (!material) {
            Put(name, nullptr);
            return;
        }
        // The colour is always written, the name only when there is one. Indexing "textures"
        // creates that inner object on demand, so a material without a main picture has no such
        // key.
        Json m = Json::object();
        if (!material->name.empty()) m["name"] = material->name;
        m["color"] = Write(material->color);
        // The main picture is the one texture property the game's materials carry.
        if (auto main = material->MainTexture()) m["textures"]["_MainTex"] = WriteTexturePath(main.get());
        Put(name, std::move(m));
    }

private:
    // Assigns by key: a name declared twice keeps its first position but the later value. "kind"
    // and "enabled" live in the same entry, so a setting by either name would replace them.
    void Put(std::string_view name, Json value) { out_[std::string(name)] = std::move(value); }
    Json& out_;
};

Json DumpObject(SceneObject& object) {
    Json entry = Json::object();
    entry["name"] = object.Name();
    if (!object.ActiveSelf()) entry["active"] = false;
    const Transform& t = object.GetTransform();
    const Vec3 p = t.LocalPosition();
    if (p != Vec3(0, 0, 0)) entry["position"] = Write(p);
    const Vec3 e = t.LocalEulerAngles();
    // Tidied before the comparison with zero, so an unrotated object whose angles read back as
    // 0.00001 gets no "rotation" key.
    const Vec3 r(TidyDegrees(e.x), TidyDegrees(e.y), TidyDegrees(e.z));
    if (r != Vec3(0, 0, 0)) entry["rotation"] = Write(r);
    const Vec3 s = t.LocalScale();
    if (s != Vec3(1, 1, 1)) entry["scale"] = Write(s);

    if (object.ComponentCount() > 0) {
        Json components = Json::array();
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component& component = object.ComponentAt(i);
            Json c = Json::object();
            c["kind"] = std::string(component.KindName());
            if (!component.Enabled()) c["enabled"] = false;
            FieldWriter writer(c);
            component.Describe(writer);
            // Moved into the list only after Describe has returned, since the writer fills c
            // through its reference.
            components.push_back(std::move(c));
        }
        entry["components"] = std::move(components);
    }
    if (object.ChildCount() > 0) {
        Json children = Json::array();
        for (std::size_t i = 0; i < object.ChildCount(); ++i) children.push_back(DumpObject(object.Child(i)));
        entry["children"] = std::move(children);
    }
    return entry;
}

}  // namespace

std::string DumpScene(Scene& scene) {
    Json objects = Json::array();
    // Roots keep the scene's order; a scene without objects gives an empty "objects" list, not a
    // missing key.
    for (std::size_t i = 0; i < scene.RootCount(); ++i) objects.push_back(DumpObject(scene.Root(i)));
    Json doc = Json::object();
    doc["objects"] = std::move(objects);
    return doc.dump(2) + "\n";
}

}  // namespace ts
