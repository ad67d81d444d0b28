/*
 * Turns JSON text into live scene objects, or into a reusable template, and reports the first
 * fault with its place. The text is parsed first; a Builder then makes objects and components
 * depth first, and a FieldReader handed to each component's Describe copies the settings in.
 * Sprites follow once the values are read, and references come last, since a path may name an
 * object made later in the file. The Builder's records point into the parsed JSON, so each
 * document must outlive the build. LoadWith fixes this order and keeps the scene loading
 * meanwhile.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/ObjectTemplate.h"
#include "platform/core/Fields.h"
#include "platform/core/QuotedText.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Material.h"
#include "platform/scene/ComponentRegistry.h"

namespace ts {
namespace {

using Json = nlohmann::json;

// Templates may include templates; deeper than this is surely a mistake.
constexpr std::size_t kMaxTemplateDepth = 16;
// Objects nest at most this many levels, a top-level object being level 1 and the levels inside
// templates counting where they are used: every walk over the tree recurses once per level.
constexpr std::size_t kMaxObjectDepth = 64;

// ---- places --------------------------------------------------------------------------------------

// One JSON pointer token: "~" and "/" escaped as the pointer syntax wants.
std::string Escape(std::string_view token) {
    // "a/b~c" becomes "a~1b~0c". Going through the token once, character by character, keeps the
    // "~" of an inserted "~1" from being escaped again.
    std::string escaped;
    for (char c : token) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return escaped;
}

// At("/objects/2", "a/b") gives "/objects/2/a~1b": the key is escaped, while the pointer is taken
// as already escaped. Passing a finished pointer as the key would spoil its slashes.
std::string At(const std::string& pointer, std::string_view key) {
    return pointer + "/" + Escape(key);
}
std::string At(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

// Supplies the "found ..." half of a message. A list tells its length too, so two numbers given
// for a Vec3 read "expected [x, y, z], found a list of 2".
std::string Kind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list of " + std::to_string(j.size());
        case Json::value_t::object:
            return "an object";
        // The type follows the way the number is written: 2.0 is parsed as a float, so it is
        // described as having a fraction, and the int overload of Read turns it down.
        case Json::value_t::number_float:
            return "a number with a fraction";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "a whole number";
        default:
            return "something else";
    }
}

std::string Quoted(std::string_view text) {
    return QuotedText(text);
}

// The set is sorted, so a message lists the names in the same order each time. "none" covers the
// empty set, as for a component that declares no fields.
std::string Listed(const std::set<std::string, std::less<>>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

// ---- values --------------------------------------------------------------------------------------

// What is wrong with a value: `where` continues the value's pointer ("/2" for its third element).
struct Problem {
    // Empty when the value as a whole is at fault.
    std::string where;
    std::string what;
};
using Check = std::optional<Problem>;

Check Expected(const Json& j, std::string_view expected) {
    return Problem{"", "expected " + std::string(expected) + ", found " + Kind(j)};
}

// For the Read overloads a Check that holds something means failure, the reverse of the builder's
// bool functions. On failure `out` keeps its old value.
Check Read(const Json& j, float& out) {
    if (!j.is_number()) return Expected(j, "a number");
    const double value = j.get<double>();
    // The range is tested on the double, before the cast, because converting a double beyond the
    // float range is undefined behaviour. 1e39 is turned down here, as floats end near 3.4e38.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return Problem{"", "the number is out of range"};
    out = static_cast<float>(value);
    return std::nullopt;
}

Check Read(const Json& j, int& out) {
    if (!j.is_number_integer()) return Expected(j, "a whole number");
    // The parser stores a whole number without a minus sign as unsigned and a negative one as
    // signed, so each needs only one bound. 3000000000 fails the upper test and -3000000000 the
    // lower; testing after a conversion to int would see a changed value.
    if (j.is_number_unsigned() ? j.get<std::uint64_t>() > std::numeric_limits<int>::max()
                               : j.get<std::int64_t>() < std::numeric_limits<int>::min())
        return Problem{"", "the number is out of range"};
    out = j.get<int>();
    return std::nullopt;
}

Check Read(const Json& j, bool& out) {
    if (!j.is_boolean()) return Expected(j, "true or false");
    out = j.get<bool>();
    return std::nullopt;
}

Check Read(const Json& j, std::string& out) {
    if (!j.is_string()) return Expected(j, "a string");
    out = j.get<std::string>();
    return std::nullopt;
}

Check ReadFloats(const Json& j, float* out, std::size_t count, std::string_view expected) {
    // The length must match exactly, so [1, 2] is not taken for a Vec3 with a missing part. `out`
    // needs room for `count` floats, and the elements before a bad one are already written, which
    // is why the callers read into a local array.
    if (!j.is_array() || j.size() != count) return Expected(j, expected);
    for (std::size_t i = 0; i < count; ++i)
        if (auto problem = Read(j[i], out[i])) return Problem{At(problem->where, i), problem->what};
    return std::nullopt;
}

Check Read(const Json& j, Vec2& out) {
    float v[2];
    if (auto problem = ReadFloats(j, v, 2, "[x, y]")) return problem;
    out = Vec2(v[0], v[1]);
    return std::nullopt;
}

Check Read(const Json& j, Vec3& out) {
    float v[3];
    if (auto problem = ReadFloats(j, v, 3, "[x, y, z]")) return problem;
    out = Vec3(v[0], v[1], v[2]);
    return std::nullopt;
}

Check Read(const Json& j, Color& out) {
    float v[4];
    if (auto problem = ReadFloats(j, v, 4, "[r, g, b, a]")) return problem;
    // Both ends are allowed. The place names the part at fault: [0, 0, 1.5, 1] fails with "/2".
    for (std::size_t i = 0; i < 4; ++i)
        if (v[i] < 0 || v[i] > 1) return Problem{At("", i), "a colour's parts lie from 0 to 1"};
    out = Color{v[0], v[1], v[2], v[3]};
    return std::nullopt;
}

Check Read(const Json& j, std::vector<int>& out) {
    if (!j.is_array()) return Expected(j, "a list of whole numbers");
    // Filling a list of its own keeps the setting whole when an element is bad, and makes the
    // file's list replace the old one instead of adding to it. An empty list is accepted and
    // empties the setting.
    std::vector<int> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (auto problem = Read(j[i], values[i])) return Problem{At(problem->where, i), problem->what};
    out = std::move(values);
    return std::nullopt;
}

// A tangent: a number, or "inf" / "-inf" for a step.
Check ReadTangent(const Json& j, float& out) {
    // JSON has no way to write infinity as a number, and Read refuses what is not finite, so a
    // string carries it. The match is exact: "Inf" and "+inf" are refused.
    if (j.is_string()) {
        const auto text = j.get<std::string>();
        if (text == "inf" || text == "-inf") {
            out = (text == "inf" ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
            return std::nullopt;
        }
        return Problem{"", "a tangent is a number, \"inf\" or \"-inf\""};
    }
    return Read(j, out);
}

// Reads both ways to write a key: a list, as in [0, 1], or an object with named parts. Tangents
// that are not given keep the values `key` came with. The key is filled in place and may be half
// written on failure, so the caller must drop it then.
Check ReadKey(const Json& j, Keyframe& key) {
    if (j.is_array()) {
        // Three elements are refused because a lone tangent would not say which side it belongs
        // to.
        if (j.size() != 2 && j.size() != 4) return Expected(j, "[time, value] or [time, value, in, out]");
        if (auto p = Read(j[0], key.time)) return Problem{"/0" + p->where, p->what};
        if (auto p = Read(j[1], key.value)) return Problem{"/1" + p->where, p->what};
        if (j.size() == 4) {
            if (auto p = ReadTangent(j[2], key.inTangent)) return Problem{"/2" + p->where, p->what};
            if (auto p = ReadTangent(j[3], key.outTangent)) return Problem{"/3" + p->where, p->what};
        }
        return std::nullopt;
    }
    if (!j.is_object()) return Expected(j, "a key");
    // Tested ahead of the loop, which visits only the keys that are there and so cannot notice a
    // missing one.
    if (!j.contains("time") || !j.contains("value")) return Problem{"", "a key needs \"time\" and \"value\""};
    for (const auto& [name, value] : j.items()) {
        Check p;
        if (name == "time")
            p = Read(value, key.time);
        else if (name == "value")
            p = Read(value, key.value);
        else if (name == "inTangent")
            p = ReadTangent(value, key.inTangent);
        else if (name == "outTangent")
            p = ReadTangent(value, key.outTangent);
        else
            p = Problem{
                "", "unknown key " + Quoted(name) + " of a curve key (time, value, inTangent, outTangent)"};
        if (p) return Problem{At(p->where, name), p->what};
    }
    return std::nullopt;
}

Check Read(const Json& j, AnimationCurve& out) {
    if (j.is_object()) {
        // The size test refuses an object that has both "linear" and "constant", or a further key,
        // instead of silently picking one. {"linear": [0, 0, 1, 1]} becomes Linear(0, 0, 1, 1).
        if (j.size() == 1 && j.contains("linear")) {
            float v[4];
            if (auto p = ReadFloats(j["linear"], v, 4, "[t0, v0, t1, v1]"))
                return Problem{"/linear" + p->where, p->what};
            out = AnimationCurve::Linear(v[0], v[1], v[2], v[3]);
            return std::nullopt;
        }
        if (j.size() == 1 && j.contains("constant")) {
            float v[3];
            if (auto p = ReadFloats(j["constant"], v, 3, "[t0, t1, value]"))
                return Problem{"/constant" + p->where, p->what};
            out = AnimationCurve::Constant(v[0], v[1], v[2]);
            return std::nullopt;
        }
        return Problem{"", "a curve is a list of keys, {\"linear\": [...]} or {\"constant\": [...]}"};
    }
    if (!j.is_array()) return Expected(j, "a list of curve keys");
    // An empty list is accepted and hands the curve no keys.
    std::vector<Keyframe> keys(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (auto p = ReadKey(j[i], keys[i])) return Problem{At(p->where, i), p->what};
    out = AnimationCurve(std::move(keys));
    return std::nullopt;
}

// ---- parsing -------------------------------------------------------------------------------------

// "line L, column C" of the byte at `offset` (0-based) of `text`.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The document, or the error with the line and column where the text stops being JSON. Comments
// (// and /* */) are allowed: designers annotate their scenes.
std::optional<Json> Parse(std::string_view text, std::string_view label, std::optional<SceneError>& error) {
    try {
        // The last three arguments mean no callback, exceptions on and comments skipped. A key
        // written twice in one object keeps its last value, because the library stores one value
        // per key.
        return Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::parse_error& e) {
        // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 2, column 5: syntax
        // error while parsing value - ..."; keep what follows the place, which we give ourselves.
        std::string what = e.what();
        if (const auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        // The library counts bytes from 1 and uses 0 for an unknown position, while LineAndColumn
        // counts from 0: byte 5 becomes offset 4, and 0 stays 0 instead of wrapping round.
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        // The library's text quotes the bytes it last read, which are the file's: escape them.
        error = SceneError{std::string(label), LineAndColumn(text, offset), "not valid JSON: " + EscapedText(what)};
    } catch (const Json::exception& e) {
        // Takes the library's other errors, such as a number too large for a double (1e999). These
        // carry no byte position, so the place stays empty.
        error = SceneError{std::string(label), "", "not valid JSON: " + EscapedText(e.what())};
    }
    // Reached only through the handlers, so an empty result goes together with a filled `error`.
    // Callers rely on that and read the error without testing it.
    return std::nullopt;
}

// ---- building ------------------------------------------------------------------------------------

struct TemplateDoc {
    // Also what using_ compares to find a template that includes itself.
    std::string path;   // asset path, "UI/Tile"
    std::string label;  // file, for messages
    // Records keep pointers into this tree, so it must neither move nor change until Resolve is
    // done.
    Json root;          // one object entry
};

// Where the paths written in one file resolve.
struct Context {
    std::string label;
    bool isTemplate = false;
    SceneObject* root = nullptr;        // a template's instance root; paths are relative to it
    // nullptr for a scene and for a template built on its own; that ends the walk in TakeError.
    const Context* usedFrom = nullptr;  // the file whose entry instantiated this template
    std::string usedAt;                 // that entry's pointer in usedFrom's file
};

// One set of settings from a file for one component, read when the component is made and read
// again for references once every object exists.
struct Record {
    // One component can have several records: one for its own entry and one for each "set" that
    // changes it.
    Component* component = nullptr;
    const Json* fields = nullptr;
    std::string pointer;
    // The file that wrote the setting, which need not be the one that made the component. A "set"
    // in a scene changes a template's component, yet its paths are looked up in the scene, while
    // the paths in the component's own entry are looked up inside the instance.
    const Context* context = nullptr;
    bool isEntry = false;  // a component entry (with "kind"), not a "set" of a template's component
};

// The state of one build. Call BuildScene or BuildTemplate once, then FinishSprites and Resolve;
// after a failure call Undo, then TakeError. The building functions answer false or nullptr once
// error_ is set, and callers must pass that up at once, leaving the half-built objects to Undo.
class Builder {
public:
    // Objects made at the top of this build go under `parent` (nullptr: the scene's top level).
    Builder(Scene& scene, const ComponentRegistry& registry, const SceneAssets& assets, SceneObject* parent)
        : scene_(scene), registry_(registry), assets_(assets), parent_(parent) {}

    bool BuildScene(const Json& doc, std::string_view label);
    // `doc` is not copied, so it must stay alive until Resolve has run.
    SceneObject* BuildTemplate(const TemplateDoc& doc);
    // Sets every reference; the second pass over the records.
    bool Resolve();
    // Sets every sprite setting read in the values pass, in the order read; false (with the error
    // set) for a path that names no sprite.
    bool FinishSprites();
    // Takes every object this build made out of the scene again; none of them has woken.
    void Undo();

    SceneError TakeError();

private:
    friend class FieldReader;

    bool Fail(const Context& context, std::string place, std::string message);
    SceneObject* BuildObject(const Json& entry, const std::string& pointer, const Context& context,
                             SceneObject* parent);
    SceneObject* BuildTemplateEntry(const Json& entry, const std::string& pointer, const Context& context,
                                    SceneObject* parent);
    SceneObject* Instantiate(const TemplateDoc& doc, SceneObject* parent, const Context* usedFrom,
                             std::string usedAt);
    bool BuildComponent(const Json& entry, const std::string& pointer, const Context& context,
                        SceneObject& object);
    bool AddComponents(const Json& entry, const std::string& pointer, const Context& context,
                       SceneObject& object);
    bool AddChildren(const Json& entry, const std::string& pointer, const Context& context,
                     SceneObject& object);
    bool ApplyPlacement(const Json& entry, const std::string& pointer, const Context& context,
                        SceneObject& object);
    bool ApplySet(const Json& set, const std::string& pointer, const Context& context, SceneObject& object);
    bool ApplyValues(const Record& record);
    const TemplateDoc* Doc(const Context& context, const std::string& pointer, const std::string& path);
    SceneObject* FindObject(const Context& context, std::string_view path) const;

    // A sprite setting waiting for its picture.
    struct PendingSprite {
        std::shared_ptr<Sprite>* target;  // the component's setting; components stay put while building
        std::string path;
        std::string place;
        const Context* context;
        std::shared_ptr<const void> decoding;  // keeps an early decode wanted (SceneAssets::prefetchSprite)
    };

    Scene& scene_;
    const ComponentRegistry& registry_;
    const SceneAssets& assets_;
    SceneObject* parent_;
    std::vector<PendingSprite> sprites_;
    std::deque<Context> contexts_;  // deque: records keep pointers to them
    // Kept in the order read, and Resolve goes through them in the same order, so a reference
    // given by a later "set" wins over the component's own entry.
    std::vector<Record> records_;
    std::vector<SceneObject*> made_;  // objects made directly under parent_
    // A document stays here as long as the builder lives, since records point into it. The map
    // also means that a template used many times in one build is read and parsed once.
    std::map<std::string, std::shared_ptr<const TemplateDoc>, std::less<>> docs_;
    std::vector<std::string> using_;  // templates being built, outermost first
    std::size_t level_ = 1;           // nesting level of the objects being built
    std::optional<SceneError> error_;
    // Points into contexts_ and is set together with error_.
    const Context* errorContext_ = nullptr;
};

// Reads a component's settings from its JSON. The first pass sets values and assets and learns
// every name the component declares; the second sets references, once every object exists.
class FieldReader final : public Fields {
public:
    enum class Pass { Values, References };

    FieldReader(Builder& builder, const Record& record, Pass pass)
        : builder_(builder), record_(record), pass_(pass) {}

    // Tells something only after Describe has run with this reader, since that is what fills the
    // set.
    bool Declared(std::string_view name) const { return declared_.find(name) != declared_.end(); }
    const std::set<std::string, std::less<>>& DeclaredNames() const { return declared_; }

    void Field(std::string_view name, float& v) override { Plain(name, v); }
    void Field(std::string_view name, int& v) override { Plain(name, v); }
    void Field(std::string_view name, bool& v) override { Plain(name, v); }
    void Field(std::string_view name, std::string& v) override { Plain(name, v); }
    void Field(std::string_view name, Vec2& v) override { Plain(name, v); }
    void Field(std::string_view name, Vec3& v) override { Plain(name, v); }
    void Field(std::string_view name, Color& v) override { Plain(name, v); }
    void Field(std::string_view name, AnimationCurve& v) override { Plain(name, v); }
    void Field(std::string_view name, std::vector<int>& v) override { Plain(name, v); }

    void Require(std::string_view name, bool holds, std::string_view rule) override {
        // The rule is judged at the moment Describe states it, so it sees the fields declared
        // before it with their new values. After an earlier fault it is skipped, because a value
        // that could not be read is still the old one. It is judged again for each record, so a
        // "set" is held to it too.
        if (holds || pass_ != Pass::Values || builder_.error_) return;
        Fail(Place(name), Quoted(name) + " " + std::string(rule));
    }

    void Field(std::string_view name, Ref<SceneObject>& ref) override {
        // In the values pass Take only notes the name and returns nullptr. That is enough for
        // ApplyValues to accept the key, though the reference is not set until Resolve.
        const Json* j = Take(name, Pass::References);
        if (!j) return;
        SceneObject* target = nullptr;
        if (ResolveObject(*j, Place(name), target)) ref = Ref<SceneObject>(target);
    }

    void Field(std::string_view name, std::vector<Ref<SceneObject>>& refs) override {
        const Json* j = Take(name, Pass::References);
        if (!j) return;
        if (!j->is_array()) {
            Fail(Place(name), "expected a list of object paths, found " + Kind(*j));
            return;
        }
        // A null element stays in the list as a reference to nothing, so positions match the
        // file's. The setting is replaced only when every element was found.
        std::vector<Ref<SceneObject>> found;
        for (std::size_t i = 0; i < j->size(); ++i) {
            SceneObject* target = nullptr;
            if (!ResolveObject((*j)[i], At(Place(name), i), target)) return;
            found.emplace_back(target);
        }
        refs = std::move(found);
    }

    void ComponentField(std::string_view name, ComponentLink& link) override {
        const Json* j = Take(name, Pass::References);
        if (!j) return;
        Component* picked = nullptr;
        // Only `component` is written; the link's `pick`, which finds the right kind of component
        // on an object, stays as the caller gave it.
        if (ResolveComponent(*j, Place(name), name, link, picked)) link.component = picked;
    }

    void ComponentListField(std::string_view name, std::vector<ComponentLink>& links,
                            const ComponentLink& blank) override {
        const Json* j = Take(name, Pass::References);
        if (!j) return;
        if (!j->is_array()) {
            Fail(Place(name), "expected a list of object paths, found " + Kind(*j));
            return;
        }
        // Each new link starts as a copy of `blank` and so has its `pick`; the loop then fills in
        // the component. A null element leaves that component null.
        std::vector<ComponentLink> found(j->size(), blank);
        for (std::size_t i = 0; i < j->size(); ++i)
            if (!ResolveComponent((*j)[i], At(Place(name), i), name, blank, found[i].component)) return;
        links = std::move(found);
    }

    void Field(std::string_view name, std::shared_ptr<Texture>& texture) override {
        Asset(name, texture, builder_.assets_.texture, "texture");
    }
    // A sprite is set once every component has its values (Builder::FinishSprites); meanwhile its
    // picture may decode on a worker while the build goes on. A later value for the same setting (a
    // template's "set") replaces the one waiting.
    void Field(std::string_view name, std::shared_ptr<Sprite>& sprite) override {
        const Json* j = Take(name, Pass::Values);
        if (!j) return;
        // The address of the setting serves as the key. The old entry is dropped before the test
        // for null, so a "set" of null also cancels the picture a template asked for; otherwise
        // FinishSprites would put it back.
        std::erase_if(builder_.sprites_,
                      [&](const Builder::PendingSprite& p) { return p.target == &sprite; });
        if (j->is_null()) {
            sprite = nullptr;
            return;
        }
        if (!j->is_string()) {
            Fail(Place(name), "expected a sprite path or null, found " + Kind(*j));
            return;
        }
        auto path = j->get<std::string>();
        // Must come before `path` is moved into the queue. With no prefetch function the handle is
        // null and the whole load happens in FinishSprites.
        auto decoding = builder_.assets_.prefetchSprite ? builder_.assets_.prefetchSprite(path) : nullptr;
        builder_.sprites_.push_back(
            {&sprite, std::move(path), Place(name), record_.context, std::move(decoding)});
    }
    void Field(std::string_view name, std::shared_ptr<AudioClip>& clip) override {
        Asset(name, clip, builder_.assets_.clip, "sound clip");
    }

    void Field(std::string_view name, std::shared_ptr<Material>& material) override {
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
        // The material is built apart and handed over at the end, so a bad key leaves the old one
        // in place. It starts from Material's defaults: a "set" that gives only "color" does not
        // keep the name or textures of the material it replaces.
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
                        // LoadAsset has already reported the fault, with the property in its
                        // place, so this returns without filling `problem`. A null path is
                        // accepted and passes a null texture on to SetTexture.
                        if (!LoadAsset(path, At(At(place, key), property), texture, builder_.assets_.texture,
                                       "texture"))
                            return;
                        made->SetTexture(property, std::move(texture));
                    }
                }
            } else {
                problem =
                    Problem{"", "unknown key " + Quoted(key) + " of a material (name, color, textures)"};
            }
            if (problem) {
                Fail(At(place, key) + problem->where, problem->what);
                return;
            }
        }
        material = std::move(made);
    }

private:
    // The field's JSON when this pass sets it and the file gives it; notes the name either way.
    const Json* Take(std::string_view name, Pass wanted) {
        // Noted before the early returns, because ApplyValues treats a key outside this set as
        // unknown.
        declared_.emplace(name);
        // Describe cannot be stopped halfway, so after a fault the remaining fields are passed
        // over one by one here.
        if (pass_ != wanted || builder_.error_) return nullptr;
        const auto found = record_.fields->find(name);
        return found == record_.fields->end() ? nullptr : &*found;
    }

    std::string Place(std::string_view name) const { return At(record_.pointer, name); }
    void Fail(std::string place, std::string message) {
        builder_.Fail(*record_.context, std::move(place), std::move(message));
    }

    template <class T>
    void Plain(std::string_view name, T& value) {
        const Json* j = Take(name, Pass::Values);
        // A field the file leaves out returns here, so the component keeps its default or what an
        // earlier record set. This is how a "set" changes one field and leaves the others.
        if (!j) return;
        T read = value;
        if (auto problem = Read(*j, read)) {
            Fail(Place(name) + problem->where, problem->what);
            return;
        }
        value = std::move(read);
    }

    // A path or null; false (with the error set) for anything else or a path that names nothing.
    bool ResolveObject(const Json& j, const std::string& place, SceneObject*& target) {
        if (j.is_null()) {
            target = nullptr;
            return true;
        }
        if (!j.is_string()) {
            Fail(place, "expected an object path or null, found " + Kind(j));
            return false;
        }
        const auto path = j.get<std::string>();
        // Needs the finished objects: a template's instance root is unknown to its context until
        // the whole instance is built.
        target = builder_.FindObject(*record_.context, path);
        if (!target) {
            Fail(place, "the path " + Quoted(path) + " names no object" +
                            (record_.context->isTemplate ? " of the template" : ""));
            return false;
        }
        return true;
    }

    // The component of `link`'s kind on the object that `j` names, or nullptr for null; false (with the
    // error set) for a bad path or an object without such a component.
    bool ResolveComponent(const Json& j, const std::string& place, std::string_view name,
                          const ComponentLink& link, Component*& picked) {
        SceneObject* target = nullptr;
        if (!ResolveObject(j, place, target)) return false;
        picked = target && link.pick ? link.pick(*target) : nullptr;
        // `picked` is null both for a null path and for an object without the component, and only
        // the second is a fault; `target` tells them apart. A target also proves that `j` is a
        // string, so the get in the message cannot throw.
        if (target && !picked) {
            Fail(place, "the object " + Quoted(j.get<std::string>()) + " has no component of the kind that " +
                            Quoted(name) + " refers to");
            return false;
        }
        return true;
    }

    template <class T, class Loader>
    bool LoadAsset(const Json& j, const std::string& place, std::shared_ptr<T>& out, const Loader& loader,
                   std::string_view what) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string()) {
            Fail(place, "expected a " + std::string(what) + " path or null, found " + Kind(j));
            return false;
        }
        const auto path = j.get<std::string>();
        // An empty loader counts as finding nothing, so a build without one accepts only null for
        // this sort of asset.
        auto loaded = loader ? loader(path) : nullptr;
        if (!loaded) {
            Fail(place, "no " + std::string(what) + " at " + Quoted(path));
            return false;
        }
        out = std::move(loaded);
        return true;
    }

    template <class T, class Loader>
    void Asset(std::string_view name, std::shared_ptr<T>& out, const Loader& loader, std::string_view what) {
        const Json* j = Take(name, Pass::Values);
        if (!j) return;
        // The result can be dropped: a failure has set the builder's error, which ApplyValues
        // tests once Describe returns.
        LoadAsset(*j, Place(name), out, loader, what);
    }

    Builder& builder_;
    // Refers into Builder::records_, a vector that may move its elements as it grows, so no record
    // may be added while a reader is in use.
    const Record& record_;
    Pass pass_;
    std::set<std::string, std::less<>> declared_;
};

bool Builder::Fail(const Context& context, std::string place, std::string message) {
    // The first fault is kept and later ones are dropped, since they may only follow from it. The
    // answer is false in either case, so that a caller can fail and return in one statement.
    if (!error_) {
        error_ = SceneError{context.label, std::move(place), std::move(message)};
        errorContext_ = &context;
    }
    return false;
}

SceneError Builder::TakeError() {
    SceneError error = error_.value_or(SceneError{"", "", "the build failed"});
    // A fault inside a template says where the template was used, innermost use first.
    const char* joint = " (in a template used at ";
    // Take a fault in template B, used at "/children/0" of A, which is used at "/objects/2" of
    // main. The message then ends "(in a template used at A /children/0, used at main
    // /objects/2)". A fault in the scene file itself has no usedFrom and gets no addition.
    for (const Context* c = errorContext_; c && c->usedFrom; c = c->usedFrom) {
        error.message += joint + c->usedFrom->label + " " + c->usedAt;
        joint = ", used at ";
    }
    if (errorContext_ && errorContext_->usedFrom) error.message += ")";
    return error;
}

SceneObject* Builder::FindObject(const Context& context, std::string_view path) const {
    // Starting at the instance root lets two instances of one template each refer to their own
    // objects. A scene's paths start at its top level, where an empty path names nothing.
    if (context.isTemplate) return context.root ? context.root->Find(path) : nullptr;
    return path.empty() ? nullptr : scene_.Find(path);
}

bool Builder::BuildScene(const Json& doc, std::string_view label) {
    const Context& context = contexts_.emplace_back(Context{std::string(label), false, nullptr, nullptr, ""});
    if (!doc.is_object())
        return Fail(context, "", "a scene is an object {\"objects\": [...]}, found " + Kind(doc));
    // Comes before the test for a missing list, so that a misspelt "object" is reported as an
    // unknown key and not as absent "objects".
    for (const auto& [key, value] : doc.items())
        if (key != "objects")
            return Fail(context, At("", key), "unknown key " + Quoted(key) + " of a scene (objects)");
    const auto objects = doc.find("objects");
    if (objects == doc.end()) return Fail(context, "", "a scene needs \"objects\"");
    if (!objects->is_array())
        return Fail(context, "/objects", "expected a list of objects, found " + Kind(*objects));
    for (std::size_t i = 0; i < objects->size(); ++i)
        if (!BuildObject((*objects)[i], At("/objects", i), context, parent_)) return false;
    return true;
}

SceneObject* Builder::BuildTemplate(const TemplateDoc& doc) {
    return Instantiate(doc, parent_, nullptr, "");
}

SceneObject* Builder::Instantiate(const TemplateDoc& doc, SceneObject* parent, const Context* usedFrom,
                                  std::string usedAt) {
    // The reference stays valid while nested templates add contexts, because a deque does not move
    // its elements when it grows at the end.
    Context& context = contexts_.emplace_back(Context{doc.label, true, nullptr, usedFrom, std::move(usedAt)});
    using_.push_back(doc.path);
    SceneObject* root = BuildObject(doc.root, "", context, parent);
    // Taken off before the caller adds the entry's own children, so these may use the same
    // template again. Only a use inside the template's own file counts as including itself.
    using_.pop_back();
    // Set after the build, because the root does not exist sooner. Paths are not looked up before
    // Resolve, so nothing needs it earlier. It stays null when the build failed.
    context.root = root;
    return root;
}

SceneObject* Builder::BuildObject(const Json& entry, const std::string& pointer, const Context& context,
                                  SceneObject* parent) {
    if (!entry.is_object()) {
        Fail(context, pointer, "expected an object entry, found " + Kind(entry));
        return nullptr;
    }
    // Handed on before the keys are checked, because a template entry allows other keys and does
    // not need a name.
    if (entry.contains("template")) return BuildTemplateEntry(entry, pointer, context, parent);

    static const std::set<std::string, std::less<>> kKeys{"name",  "active",     "position", "rotation",
                                                          "scale", "components", "children"};
    for (const auto& [key, value] : entry.items()) {
        if (kKeys.find(key) == kKeys.end()) {
            Fail(context, At(pointer, key),
                 "unknown key " + Quoted(key) + " of an object (" + Listed(kKeys) + ", template)");
            return nullptr;
        }
    }
    const auto name = entry.find("name");
    if (name == entry.end()) {
        Fail(context, pointer, "an object needs a \"name\"");
        return nullptr;
    }
    if (!name->is_string()) {
        Fail(context, At(pointer, "name"), "expected a string, found " + Kind(*name));
        return nullptr;
    }

    SceneObject& object = scene_.CreateObject(name->get<std::string>(), parent);
    // Noted straight after creation, so that Undo also finds an object whose later steps fail.
    // Only plain entries create objects, so a template's root is noted here too, once, even when
    // its file is itself a template entry. Descendants have another parent and leave the scene
    // with their ancestor.
    if (parent == parent_) made_.push_back(&object);
    if (!ApplyPlacement(entry, pointer, context, object)) return nullptr;
    if (!AddComponents(entry, pointer, context, object)) return nullptr;
    if (!AddChildren(entry, pointer, context, object)) return nullptr;
    return &object;
}

bool Builder::AddComponents(const Json& entry, const std::string& pointer, const Context& context,
                            SceneObject& object) {
    const auto components = entry.find("components");
    if (components == entry.end()) return true;
    if (!components->is_array())
        return Fail(context, At(pointer, "components"), "expected a list of components, found " + Kind(*components));
    for (std::size_t i = 0; i < components->size(); ++i)
        if (!BuildComponent((*components)[i], At(At(pointer, "components"), i), context, object)) return false;
    return true;
}

bool Builder::AddChildren(const Json& entry, const std::string& pointer, const Context& context,
                          SceneObject& object) {
    const auto children = entry.find("children");
    if (children == entry.end()) return true;
    if (!children->is_array())
        return Fail(context, At(pointer, "children"), "expected a list of objects, found " + Kind(*children));
    // Returning before the depth test lets an object on the last level carry an empty list.
    if (children->empty()) return true;
    // level_ is that of `object`, so at 63 its children land on level 64 and pass, and at 64 they
    // are refused. The count belongs to the builder and not to a file, which is why it runs on
    // through templates.
    if (level_ >= kMaxObjectDepth)
        return Fail(context, At(pointer, "children"),
                    "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    ++level_;
    bool built = true;
    // The loop ends through `built` instead of returning, so that level_ is lowered again after a
    // failure as well.
    for (std::size_t i = 0; i < children->size() && built; ++i)
        built = BuildObject((*children)[i], At(At(pointer, "children"), i), context, &object) != nullptr;
    --level_;
    return built;
}

SceneObject* Builder::BuildTemplateEntry(const Json& entry, const std::string& pointer,
                                         const Context& context, SceneObject* parent) {
    static const std::set<std::string, std::less<>> kKeys{"template",   "name",    "active", "position",
                                                          "rotation",   "scale",   "set",    "overrides",
                                                          "components", "children"};
    for (const auto& [key, value] : entry.items()) {
        if (kKeys.find(key) == kKeys.end()) {
            Fail(context, At(pointer, key),
                 "unknown key " + Quoted(key) + " of a template entry (" + Listed(kKeys) + ")");
            return nullptr;
        }
    }
    // Reading a missing key of a const object is undefined in this library; BuildObject has
    // already made sure that this one is there.
    const Json& path = entry["template"];
    const std::string place = At(pointer, "template");
    if (!path.is_string()) {
        Fail(context, place, "expected a template path, found " + Kind(path));
        return nullptr;
    }
    const auto name = path.get<std::string>();
    // When A uses B and B uses A, using_ holds A and B at B's entry, so A is found and refused.
    // Without this test the build would go round until the depth limit and report a less helpful
    // fault.
    if (std::find(using_.begin(), using_.end(), name) != using_.end()) {
        Fail(context, place, "the template " + Quoted(name) + " includes itself");
        return nullptr;
    }
    // Sixteen templates may be open inside one another; the seventeenth is refused.
    if (using_.size() >= kMaxTemplateDepth) {
        Fail(context, place, "templates nest deeper than " + std::to_string(kMaxTemplateDepth));
        return nullptr;
    }
    const TemplateDoc* doc = Doc(context, pointer, name);
    if (!doc) return nullptr;
    // Builds the template completely first; what follows changes the finished instance. The
    // context and pointer go along so that an error inside can name this entry.
    SceneObject* root = Instantiate(*doc, parent, &context, pointer);
    if (!root) return nullptr;

    if (const auto rename = entry.find("name"); rename != entry.end()) {
        std::string renamed;
        if (auto problem = Read(*rename, renamed)) {
            Fail(context, At(pointer, "name"), problem->what);
            return nullptr;
        }
        root->SetName(std::move(renamed));
    }
    if (!ApplyPlacement(entry, pointer, context, *root)) return nullptr;
    // "set" and "overrides" run before this entry's own components and children are added, so they
    // reach only what the template brought. An added component must be given its settings in its
    // own entry.
    if (const auto set = entry.find("set"); set != entry.end())
        if (!ApplySet(*set, At(pointer, "set"), context, *root)) return nullptr;
    if (const auto overrides = entry.find("overrides"); overrides != entry.end()) {
        const std::string at = At(pointer, "overrides");
        if (!overrides->is_object()) {
            Fail(context, at, "expected an object of changes by path, found " + Kind(*overrides));
            return nullptr;
        }
        // The library keeps an object's keys sorted, so the changes are made in the order of their
        // paths and not in the order of the file.
        for (const auto& [target, change] : overrides->items()) {
            const std::string changeAt = At(at, target);
            SceneObject* object = root->Find(target);
            if (!object) {
                Fail(context, changeAt, "the template " + Quoted(name) + " has no object " + Quoted(target));
                return nullptr;
            }
            if (!change.is_object()) {
                Fail(context, changeAt, "expected an object of changes, found " + Kind(change));
                return nullptr;
            }
            // An override changes what is there: it cannot rename an object or give it components
            // or children.
            static const std::set<std::string, std::less<>> kChangeKeys{"active", "position", "rotation",
                                                                        "scale", "set"};
            for (const auto& [key, value] : change.items()) {
                if (kChangeKeys.find(key) == kChangeKeys.end()) {
                    Fail(context, At(changeAt, key),
                         "unknown key " + Quoted(key) + " of an override (" + Listed(kChangeKeys) + ")");
                    return nullptr;
                }
            }
            if (!ApplyPlacement(change, changeAt, context, *object)) return nullptr;
            if (const auto set = change.find("set"); set != change.end())
                if (!ApplySet(*set, At(changeAt, "set"), context, *object)) return nullptr;
        }
    }
    // Added with this file's context, so the paths written in them are looked up where this entry
    // stands and not inside the template.
    if (!AddComponents(entry, pointer, context, *root)) return nullptr;
    if (!AddChildren(entry, pointer, context, *root)) return nullptr;
    return root;
}

const TemplateDoc* Builder::Doc(const Context& context, const std::string& pointer, const std::string& path) {
    if (const auto cached = docs_.find(path); cached != docs_.end()) return cached->second.get();
    // No json function is treated like a missing file, so a build without one refuses each
    // template entry.
    std::optional<JsonFile> file = assets_.json ? assets_.json(path) : std::nullopt;
    if (!file) {
        Fail(context, At(pointer, "template"),
             "no template file " + Quoted(path + ".json") + " in the assets folder");
        return nullptr;
    }
    if (file->unusable) {
        Fail(context, At(pointer, "template"),
             "the template file " + Quoted(file->label) + " " + *file->unusable);
        return nullptr;
    }
    std::optional<SceneError> parseError;
    auto root = Parse(file->text, file->label, parseError);
    if (!root) {
        // The broken file gets a context of its own, so that the error names that file and
        // TakeError can still add the entry that used it.
        const Context& failed =
            contexts_.emplace_back(Context{file->label, true, nullptr, &context, pointer});
        Fail(failed, parseError->place, parseError->message);
        return nullptr;
    }
    auto doc = std::make_shared<TemplateDoc>(TemplateDoc{path, file->label, std::move(*root)});
    // Callers keep the plain pointer. It stays good as the map grows, because the document sits
    // behind a shared_ptr.
    return docs_.emplace(path, std::move(doc)).first->second.get();
}

bool Builder::ApplyPlacement(const Json& entry, const std::string& pointer, const Context& context,
                             SceneObject& object) {
    Transform& transform = object.GetTransform();
    Check problem;
    std::string key;
    // Reads one optional placement value and hands it on; the first bad one stops the rest.
    auto apply = [&](const char* name, auto value, auto&& set) {
        if (problem) return;
        const auto j = entry.find(name);
        if (j == entry.end()) return;
        // `value` only chooses the Read overload and gives it somewhere to write; it is not a
        // default. A key that is absent returned above, so a template entry without "scale" keeps
        // the template's scale. A value that is given replaces the old one and is not added to it.
        if ((problem = Read(*j, value)))
            key = name;
        else
            set(value);
    };
    apply("position", Vec3{}, [&](Vec3 v) { transform.SetLocalPosition(v); });
    apply("rotation", Vec3{}, [&](Vec3 v) { transform.SetLocalEulerAngles(v); });
    apply("scale", Vec3{}, [&](Vec3 v) { transform.SetLocalScale(v); });
    apply("active", true, [&](bool active) { object.SetActive(active); });
    // For "rotation": [0, "x", 0] the problem's `where` is "/1", so the place ends in
    // "/rotation/1".
    if (problem) return Fail(context, At(pointer, key) + problem->where, problem->what);
    return true;
}

bool Builder::BuildComponent(const Json& entry, const std::string& pointer, const Context& context,
                             SceneObject& object) {
    if (!entry.is_object()) return Fail(context, pointer, "expected a component entry, found " + Kind(entry));
    const auto kind = entry.find("kind");
    if (kind == entry.end()) return Fail(context, pointer, "a component entry needs a \"kind\"");
    if (!kind->is_string())
        return Fail(context, At(pointer, "kind"), "expected a kind name, found " + Kind(*kind));
    Component* component = registry_.Create(kind->get<std::string>(), object);
    if (!component)
        return Fail(context, At(pointer, "kind"),
                    "unknown component kind " + Quoted(kind->get<std::string>()));
    // The whole entry serves as the settings, "kind" included; the flag makes ApplyValues pass
    // over that key. The record must be stored before it is read, since Resolve needs it again.
    records_.push_back(Record{component, &entry, pointer, &context, true});
    return ApplyValues(records_.back());
}

bool Builder::ApplySet(const Json& set, const std::string& pointer, const Context& context,
                       SceneObject& object) {
    if (!set.is_object())
        return Fail(context, pointer, "expected an object of settings by kind, found " + Kind(set));
    for (const auto& [kind, fields] : set.items()) {
        Component* component = nullptr;
        // Stops at the first component of the kind, so where an object has two of them, the first
        // is the one changed.
        for (std::size_t i = 0; i < object.ComponentCount() && !component; ++i)
            if (object.ComponentAt(i).KindName() == kind) component = &object.ComponentAt(i);
        if (!component)
            return Fail(context, At(pointer, kind),
                        "the object " + Quoted(object.Name()) + " has no " + kind + " component");
        if (!fields.is_object())
            return Fail(context, At(pointer, kind), "expected an object of settings, found " + Kind(fields));
        // A further record for the same component. Its values go over the earlier ones now, and
        // its references do the same in Resolve.
        records_.push_back(Record{component, &fields, At(pointer, kind), &context, false});
        if (!ApplyValues(records_.back())) return false;
    }
    return true;
}

bool Builder::ApplyValues(const Record& record) {
    FieldReader reader(*this, record, FieldReader::Pass::Values);
    // Describe has to run before the keys are checked, because the reader learns the allowed names
    // from it. Each key of the file that no field claimed is then an error, which catches misspelt
    // settings.
    record.component->Describe(reader);
    if (error_) return false;
    for (const auto& [key, value] : record.fields->items()) {
        if (key == "kind" && record.isEntry) continue;
        // Handled here for components of every kind, as it goes through SetEnabled and needs no
        // declaration. A kind that declares a field named "enabled" takes the key for itself.
        if (key == "enabled" && !reader.Declared(key)) {
            bool enabled = true;
            if (auto problem = Read(value, enabled))
                return Fail(*record.context, At(record.pointer, key), problem->what);
            record.component->SetEnabled(enabled);
            continue;
        }
        if (!reader.Declared(key)) {
            return Fail(*record.context, At(record.pointer, key),
                        "unknown field " + Quoted(key) + " of " + std::string(record.component->KindName()) +
                            " (fields: " + Listed(reader.DeclaredNames()) + ")");
        }
    }
    return true;
}

bool Builder::Resolve() {
    // By now renames and overrides are done, so paths are matched against the final names. The
    // keys were checked in the values pass and are not checked again.
    for (const Record& record : records_) {
        FieldReader reader(*this, record, FieldReader::Pass::References);
        record.component->Describe(reader);
        if (error_) return false;
    }
    return true;
}

bool Builder::FinishSprites() {
    // Emptying the queue into a local keeps each early-decode handle alive until its sprite has
    // been asked for; all of them are let go when the function returns.
    const std::vector<PendingSprite> pending = std::exchange(sprites_, {});
    for (const PendingSprite& p : pending) {
        auto loaded = assets_.sprite ? assets_.sprite(p.path) : nullptr;
        // The fault is found late, so the place and context saved in the values pass are needed to
        // point at the setting.
        if (!loaded) return Fail(*p.context, p.place, "no sprite at " + Quoted(p.path));
        *p.target = std::move(loaded);
    }
    return true;
}

void Builder::Undo() {
    // Newest first, so that a later object never outlives one it was made under.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        SceneObject* object = *it;
        // With a parent given to the builder the object hangs below it, and it is moved to the top
        // level before ReleaseRoot. A scene's own objects are there already.
        if (object->Parent()) object->SetParent(nullptr, false);
        scene_.ReleaseRoot(*object);  // dropped here: nothing of it ever woke
    }
    made_.clear();
    // Records and waiting sprites point into the components just dropped. The error and the
    // contexts stay, because TakeError still reads them after this.
    records_.clear();
    sprites_.clear();
}

// Runs a build between BeginLoading and EndLoading (unless the scene is loading already), undoing it
// when it fails, so that components wake only when everything is in place.
template <class Build>
std::optional<SceneError> LoadWith(Scene& scene, Builder& builder, const Build& build) {
    // A scene that is already loading belongs to an outer load, for instance when a template is
    // instantiated in the middle of one. Ending the loading here would wake that load's unfinished
    // objects.
    const bool nested = scene.Loading();
    if (!nested) scene.BeginLoading();
    const bool built = build() && builder.FinishSprites() && builder.Resolve();
    // Must come before EndLoading, or the components of a failed build would wake.
    if (!built) builder.Undo();
    if (!nested) scene.EndLoading();
    if (built) return std::nullopt;
    return builder.TakeError();
}

// A checked template: built once aside when loaded, so that instantiating it later cannot fail.
class JsonTemplate final : public ObjectTemplate {
public:
    JsonTemplate(std::shared_ptr<const TemplateDoc> doc, std::shared_ptr<const ComponentRegistry> registry,
                 SceneAssets assets)
        : doc_(std::move(doc)), registry_(std::move(registry)), assets_(std::move(assets)) {
        // Read through the member, because the parameter of nearly the same name has been moved
        // from and is null.
        name = doc_->path;
    }

    SceneObject& Instantiate(Scene& scene, SceneObject* parent) const override {
        // Build returns an error when it fails, so the branch below is the failing one. The
        // objects it made are gone by then, and the caller must still get a reference to
        // something.
        SceneObject* root = nullptr;
        if (Build(scene, parent, root)) {
            // Only when an asset it names went away since the check: an empty object stands in.
            const auto name = doc_->root.is_object() ? doc_->root.find("name") : doc_->root.end();
            // The name comes from the document because no built object is left to ask. A root
            // without a usable "name", such as a template entry that keeps the inner name, gets
            // the asset path.
            const bool named = name != doc_->root.end() && name->is_string();
            return scene.CreateObject(named ? name->get<std::string>() : doc_->path, parent);
        }
        return *root;
    }

    // Empty when built; `root` is then the instance's root.
    std::optional<SceneError> Build(Scene& scene, SceneObject* parent, SceneObject*& root) const {
        // Each instance gets a fresh Builder with an empty docs_, so the templates this one
        // includes are read through assets_ and parsed again every time.
        Builder builder(scene, *registry_, assets_, parent);
        // `root` is set as soon as the objects are built. If a sprite or reference fails after
        // that, Undo has dropped the object it points to, so it must not be used when an error
        // comes back.
        return LoadWith(scene, builder, [&] { return (root = builder.BuildTemplate(*doc_)) != nullptr; });
    }

private:
    std::shared_ptr<const TemplateDoc> doc_;
    std::shared_ptr<const ComponentRegistry> registry_;
    SceneAssets assets_;
};

}  // namespace

std::optional<SceneError> LoadSceneText(Scene& scene, std::string_view text, std::string_view label,
                                        const ComponentRegistry& registry, const SceneAssets& assets) {
    std::optional<SceneError> error;
    // Declared before the builder and alive until LoadWith returns, because the records point into
    // it.
    const auto doc = Parse(text, label, error);
    if (!doc) return error;
    Builder builder(scene, registry, assets, nullptr);
    return LoadWith(scene, builder, [&] { return builder.BuildScene(*doc, label); });
}

std::optional<SceneError> LoadScene(Scene& scene, std::string_view name, const ComponentRegistry& registry,
                                    const SceneAssets& assets) {
    // The json function gets the path without its ending: "main" asks for "Scenes/main", and only
    // the error message adds ".json".
    const std::string path = "Scenes/" + std::string(name);
    std::optional<JsonFile> file = assets.json ? assets.json(path) : std::nullopt;
    if (!file) return SceneError{path + ".json", "", "no such scene file in the assets folder"};
    if (file->unusable) return SceneError{file->label, "", "the scene file " + *file->unusable};
    return LoadSceneText(scene, file->text, file->label, registry, assets);
}

TemplateLoad LoadJsonTemplateText(std::string_view text, std::string_view label, std::string_view path,
                                  std::shared_ptr<const ComponentRegistry> registry, SceneAssets assets) {
    std::optional<SceneError> error;
    auto root = Parse(text, label, error);
    if (!root) return {nullptr, std::move(error)};
    auto doc = std::make_shared<const TemplateDoc>(
        TemplateDoc{std::string(path), std::string(label), std::move(*root)});
    // The template keeps the registry and the asset functions for as long as it lives, since each
    // later instance needs them. Whatever those functions refer to must live as long.
    auto made = std::make_shared<const JsonTemplate>(std::move(doc), std::move(registry), std::move(assets));

    // The check: built in a scene of its own that never stops loading, so nothing in it wakes.
    Scene aside;
    aside.BeginLoading();
    SceneObject* instance = nullptr;
    // This goes through the same steps as a real instance, so bad values, missing assets and
    // broken references show up now. The instance goes away with `aside` when the function
    // returns.
    if (auto failed = made->Build(aside, nullptr, instance)) return {nullptr, std::move(failed)};
    return {std::move(made), std::nullopt};
}

TemplateLoad LoadJsonTemplate(std::string_view path, std::shared_ptr<const ComponentRegistry> registry,
                              SceneAssets assets) {
    // Read before `assets` is moved into the call at the end; the label that comes with the file
    // is what later errors show.
    std::optional<JsonFile> file = assets.json ? assets.json(path) : std::nullopt;
    if (!file)
        return {nullptr,
                SceneError{std::string(path) + ".json", "", "no template file in the assets folder"}};
    if (file->unusable) return {nullptr, SceneError{file->label, "", "the template file " + *file->unusable}};
    return LoadJsonTemplateText(file->text, file->label, path, std::move(registry), std::move(assets));
}

}  // namespace ts
