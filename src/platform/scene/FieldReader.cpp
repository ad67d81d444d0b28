/*
 * Fills a component's fields from the JSON of its record. Each field goes through Take, which
 * hands out its JSON only in the pass that field belongs to: plain values, assets and materials in
 * Pass::Values, links to objects and components in Pass::References. A field absent from the
 * record keeps the value it had. Problems go through Fail to the builder, and once its error_ is
 * set Take yields nothing more. Sprites are only queued on the builder here, not assigned.
 */
#include "platform/scene/FieldReader.h"

#include <utility>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Material.h"

namespace ts::scenejson {

// Reads into a copy, so a value that fails halfway leaves the field untouched. The problem's own
// position is appended to the field's place, which lets the message point inside a nested value.
template <class T>
void FieldReader::Plain(std::string_view name, T& value) {
    const Json* j = Take(name, Pass::Values);
    if (!j) return;
    T read = value;
    if (auto problem = Read(*j, read)) {
        Fail(Place(name) + problem->where, problem->what);
        return;
    }
    value = std::move(read);
}

// Returns false only after reporting the failure, so callers just stop. A JSON null succeeds and
// clears the asset, and out is left alone on failure.
template <class T, class Loader>
bool FieldReader::LoadAsset(const Json& j, const std::string& place, std::shared_ptr<T>& out,
                            const Loader& loader, std::string_view what) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        Fail(place, "expected a " + std::string(what) + " path or null, found " + Kind(j));
        return false;
    }
    const auto path = j.get<std::string>();
    // A loader that was not supplied ends in the same error as a path it cannot load.
    auto loaded = loader ? loader(path) : nullptr;
    if (!loaded) {
        Fail(place, "no " + std::string(what) + " at " + Quoted(path));
        return false;
    }
    out = std::move(loaded);
    return true;
}

template <class T, class Loader>
void FieldReader::Asset(std::string_view name, std::shared_ptr<T>& out, const Loader& loader,
                        std::string_view what) {
    const Json* j = Take(name, Pass::Values);
    if (!j) return;
    LoadAsset(*j, Place(name), out, loader, what);
}

// The overloads down to the list of ints differ only in the type they give Plain, which selects
// the matching Read.
void FieldReader::Field(std::string_view name, float& v) {
    Plain(name, v);
}
void FieldReader::Field(std::string_view name, int& v) {
    Plain(name, v);
}
void FieldReader::Field(std::string_view name, bool& v) {
    Plain(name, v);
}
void FieldReader::Field(std::string_view name, std::string& v) {
    Plain(name, v);
}
void FieldReader::Field(std::string_view name, Vec2& v) {
    Plain(name, v);
}
void FieldReader::Field(std::string_view name, Vec3& v) {
    Plain(name, v);
}
void FieldReader::Field(std::string_view name, Color& v) {
    Plain(name, v);
}
void FieldReader::Field(std::string_view name, AnimationCurve& v) {
    Plain(name, v);
}
void FieldReader::Field(std::string_view name, std::vector<int>& v) {
    Plain(name, v);
}

// The caller works out holds beforehand, so the call belongs after the Field call whose value it
// checks. Testing the pass keeps a broken rule from being judged in the reference pass as well.
void FieldReader::Require(std::string_view name, bool holds, std::string_view rule) {
    if (holds || pass_ != Pass::Values || builder_.error_) return;
    Fail(Place(name), Quoted(name) + " " + std::string(rule));
}

void FieldReader::Field(std::string_view name, Ref<SceneObject>& ref) {
    const Json* j = Take(name, Pass::References);
    if (!j) return;
    SceneObject* target = nullptr;
    if (ResolveObject(*j, Place(name), target)) ref = Ref<SceneObject>(target);
}

// Gives nullptr both for nothing to read and for a value that is not a list; the second has been
// reported by then.
const Json* FieldReader::TakeList(std::string_view name) {
    const Json* j = Take(name, Pass::References);
    if (!j || j->is_array()) return j;
    Fail(Place(name), "expected a list of object paths, found " + Kind(*j));
    return nullptr;
}

void FieldReader::Field(std::string_view name, std::vector<Ref<SceneObject>>& refs) {
    const Json* j = TakeList(name);
    if (!j) return;
    // Built aside so that one bad path leaves the old list whole. A null entry stays in as an
    // empty reference, so positions match the file.
    std::vector<Ref<SceneObject>> found;
    for (std::size_t i = 0; i < j->size(); ++i) {
        SceneObject* target = nullptr;
        if (!ResolveObject((*j)[i], At(Place(name), i), target)) return;
        found.emplace_back(target);
    }
    refs = std::move(found);
}

void FieldReader::ComponentField(std::string_view name, ComponentLink& link) {
    const Json* j = Take(name, Pass::References);
    if (!j) return;
    Component* picked = nullptr;
    if (ResolveComponent(*j, Place(name), name, link, picked)) link.component = picked;
}

void FieldReader::ComponentListField(std::string_view name, std::vector<ComponentLink>& links,
                                     const ComponentLink& blank) {
    const Json* j = TakeList(name);
    if (!j) return;
    // Each link starts as a copy of blank, and only its component is filled in. The list replaces
    // the old one once all entries have resolved.
    std::vector<ComponentLink> found(j->size(), blank);
    for (std::size_t i = 0; i < j->size(); ++i)
        if (!ResolveComponent((*j)[i], At(Place(name), i), name, blank, found[i].component)) return;
    links = std::move(found);
}

void FieldReader::Field(std::string_view name, std::shared_ptr<Texture>& texture) {
    Asset(name, texture, builder_.assets_.texture, "texture");
}
void FieldReader::Field(std::string_view name, std::shared_ptr<Sprite>& sprite) {
    const Json* j = Take(name, Pass::Values);
    if (!j) return;
    // Drops a load still queued for this same field, which could otherwise overwrite what is read
    // now, a null included. The queue holds the field's address, so the field must not move or die
    // while its entry waits.
    std::erase_if(builder_.sprites_,
                  [&](const SceneBuilder::PendingSprite& p) { return p.target == &sprite; });
    if (j->is_null()) {
        sprite = nullptr;
        return;
    }
    if (!j->is_string()) {
        Fail(Place(name), "expected a sprite path or null, found " + Kind(*j));
        return;
    }
    auto path = j->get<std::string>();
    // Prefetching is optional; without it the entry carries an empty result. It has to come before
    // the push, which moves path away.
    auto decoding = builder_.assets_.prefetchSprite ? builder_.assets_.prefetchSprite(path) : nullptr;
    builder_.sprites_.push_back(
        {&sprite, std::move(path), Place(name), record_.context, std::move(decoding)});
}
void FieldReader::Field(std::string_view name, std::shared_ptr<AudioClip>& clip) {
    Asset(name, clip, builder_.assets_.clip, "sound clip");
}

void FieldReader::Field(std::string_view name, std::shared_ptr<Material>& material) {
    const Json* j = Take(name, Pass::Values);
    if (!j) return;
    const std::string place = Place(name);
    if (j->is_null()) {
        material = nullptr;
        return;
    }
    if (!j->is_object()) {
        Fail(place, "expected a material {\"name\", \"color\", \"textures\"}, found " + Kind(*j));
        return;
    }
    // Filled aside and assigned only after the last key, so a faulty entry leaves the field's
    // previous material in place.
    auto made = std::make_shared<Material>();
    for (const auto& [key, value] : j->items()) {
        Check problem;
        if (key == "name") {
            problem = Read(value, made->name);
        } else if (key == "color") {
            problem = Read(value, made->color);
        } else if (key == "textures") {
            if (!value.is_object()) {
                problem = Expected(value, "an object of texture paths by property");
            } else {
                for (const auto& [property, path] : value.items()) {
                    std::shared_ptr<Texture> texture;
                    // LoadAsset has already reported the problem at the property's own place, so
                    // this returns without a second Fail.
                    if (!LoadAsset(path, At(At(place, key), property), texture, builder_.assets_.texture,
                                   "texture"))
                        return;
                    made->SetTexture(property, std::move(texture));
                }
            }
        } else {
            // A misspelt key is an error instead of being skipped, so it cannot go unnoticed.
            problem = Problem{"", "unknown key " + Quoted(key) + " of a material (name, color, textures)"};
        }
        if (problem) {
            Fail(At(place, key) + problem->where, problem->what);
            return;
        }
    }
    material = std::move(made);
}

// The name is recorded first, whatever the pass and whether or not the record has the field, so
// declared_ ends up with each name asked for here. The result points into the record's JSON and is
// good only as long as that is.
const Json* FieldReader::Take(std::string_view name, Pass wanted) {
    declared_.emplace(name);
    if (pass_ != wanted || builder_.error_) return nullptr;
    const auto found = record_.fields->find(name);
    return found == record_.fields->end() ? nullptr : &*found;
}

void FieldReader::Fail(std::string place, std::string message) {
    builder_.Fail(*record_.context, std::move(place), std::move(message));
}

// True means the JSON was acceptable, not that an object was found: null gives true with a null
// target, so callers must look at target too.
bool FieldReader::ResolveObject(const Json& j, const std::string& place, SceneObject*& target) {
    if (j.is_null()) {
        target = nullptr;
        return true;
    }
    if (!j.is_string()) {
        Fail(place, "expected an object path or null, found " + Kind(j));
        return false;
    }
    const auto path = j.get<std::string>();
    target = builder_.FindObject(*record_.context, path);
    if (!target) {
        Fail(place, "the path " + Quoted(path) + " names no object" +
                        (record_.context->isTemplate ? " of the template" : ""));
        return false;
    }
    return true;
}

bool FieldReader::ResolveComponent(const Json& j, const std::string& place, std::string_view name,
                                   const ComponentLink& link, Component*& picked) {
    SceneObject* target = nullptr;
    if (!ResolveObject(j, place, target)) return false;
    // With a null target there is nothing to pick and the link becomes empty. An object on which
    // pick finds nothing, or a link without a pick function, is reported below.
    picked = target && link.pick ? link.pick(*target) : nullptr;
    if (target && !picked) {
        Fail(place, "the object " + Quoted(j.get<std::string>()) + " has no component of the kind that " +
                        Quoted(name) + " refers to");
        return false;
    }
    return true;
}

}  // namespace ts::scenejson
