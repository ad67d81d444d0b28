/*
 * Builds objects and components from parsed scene and template JSON, in stages. BuildScene or
 * BuildTemplate walks the document, creates the objects, gives each component its plain values and
 * leaves a Record for it; Resolve goes over those records again to set references, which needs
 * every object to exist, and FinishSprites fills in the sprites left waiting. The first fault is
 * kept by Fail and ends the stage, after which TakeError words it and Undo removes what was made.
 * Records and the kept fault point at contexts and JSON nodes, so both must stay in place until
 * the build is over.
 */
#include "platform/scene/SceneBuilder.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldReader.h"

namespace ts::scenejson {
namespace {

// Templates may include templates; deeper than this is surely a mistake.
constexpr std::size_t kMaxTemplateDepth = 16;
// Objects nest at most this many levels, a top-level object being level 1 and the levels inside
// templates counting where they are used: every walk over the tree recurses once per level.
constexpr std::size_t kMaxObjectDepth = 64;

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

}  // namespace

std::optional<Json> Parse(std::string_view text, std::string_view label, std::optional<SceneError>& error) {
    try {
        // The last two arguments make the parser throw on a fault and accept comments in the file.
        return Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::parse_error& e) {
        // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 2, column 5: syntax
        // error while parsing value - ..."; keep what follows the place, which we give ourselves.
        std::string what = e.what();
        if (const auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        // The library counts bytes from 1, so byte 5 is offset 4. Zero is kept as it is, since
        // subtracting from it would wrap round to a huge offset.
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        // The library's text quotes the bytes it last read, which are the file's: escape them.
        error = SceneError{std::string(label), LineAndColumn(text, offset),
                           "not valid JSON: " + EscapedText(what)};
    } catch (const Json::exception& e) {
        error = SceneError{std::string(label), "", "not valid JSON: " + EscapedText(e.what())};
    }
    return std::nullopt;
}

// Keeps the first fault and ignores later ones, so a caller further out cannot cover up the
// precise place. It returns false so that a failing step can be written as one return statement.
bool SceneBuilder::Fail(const Context& context, std::string place, std::string message) {
    if (!error_) {
        error_ = SceneError{context.label, std::move(place), std::move(message)};
        // Kept by address: TakeError follows this context's usedFrom links later, so it has to be
        // one held in contexts_ and not a temporary.
        errorContext_ = &context;
    }
    return false;
}

SceneError SceneBuilder::TakeError() {
    SceneError error = error_.value_or(SceneError{"", "", "the build failed"});
    // A fault inside a template says where the template was used, innermost use first.
    const char* joint = " (in a template used at ";
    // Climbs from the faulty document to the outermost one. A fault in a template used by B.json,
    // itself used by main.json, ends in "(in a template used at B.json /children/0, used at
    // main.json /objects/2)". The outermost context has no usedFrom, which ends the loop.
    for (const Context* c = errorContext_; c && c->usedFrom; c = c->usedFrom) {
        error.message += joint + c->usedFrom->label + " " + c->usedAt;
        joint = ", used at ";
    }
    // The same condition as the loop's first test, so the bracket is closed exactly when one was
    // opened.
    if (errorContext_ && errorContext_->usedFrom) error.message += ")";
    return error;
}

// Paths in a template start from that instance's own root, so two instances of one template each
// find their own objects; paths in a scene file start from the scene. A template's root is unknown
// until Instantiate has finished it, and until then nothing is found.
SceneObject* SceneBuilder::FindObject(const Context& context, std::string_view path) const {
    if (context.isTemplate) return context.root ? context.root->Find(path) : nullptr;
    return path.empty() ? nullptr : scene_.Find(path);
}

bool SceneBuilder::BuildScene(const Json& doc, std::string_view label) {
    const Context& context = contexts_.emplace_back(Context{std::string(label), false, nullptr, nullptr, ""});
    if (!doc.is_object())
        return Fail(context, "", "a scene is an object {\"objects\": [...]}, found " + Kind(doc));
    for (const auto& [key, value] : doc.items())
        if (key != "objects")
            return Fail(context, At("", key), "unknown key " + Quoted(key) + " of a scene (objects)");
    const auto objects = doc.find("objects");
    if (objects == doc.end()) return Fail(context, "", "a scene needs \"objects\"");
    if (!objects->is_array())
        return Fail(context, "/objects", "expected a list of objects, found " + Kind(*objects));
    // Stops at the first entry that fails. The objects made before it stay in the scene until Undo
    // takes them out.
    for (std::size_t i = 0; i < objects->size(); ++i)
        if (!BuildObject((*objects)[i], At("/objects", i), context, parent_)) return false;
    return true;
}

SceneObject* SceneBuilder::BuildTemplate(const TemplateDoc& doc) {
    // There is no using context here, so a fault in this document itself gets no "used at" trail.
    return Instantiate(doc, parent_, nullptr, "");
}

SceneObject* SceneBuilder::Instantiate(const TemplateDoc& doc, SceneObject* parent, const Context* usedFrom,
                                       std::string usedAt) {
    // This reference is used again below, after nested templates may have added contexts of their
    // own, so contexts_ must not move its elements as it grows.
    Context& context = contexts_.emplace_back(Context{doc.label, true, nullptr, usedFrom, std::move(usedAt)});
    // using_ is the stack of templates being built at this moment. Popping afterwards, on failure
    // too, lets the same template appear twice side by side, while one inside itself is still
    // caught.
    using_.push_back(doc.path);
    SceneObject* root = BuildObject(doc.root, "", context, parent);
    using_.pop_back();
    // Set only once the whole tree stands. References are looked up later, in Resolve, so they do
    // find it.
    context.root = root;
    return root;
}

SceneObject* SceneBuilder::BuildObject(const Json& entry, const std::string& pointer, const Context& context,
                                       SceneObject* parent) {
    if (!entry.is_object()) {
        Fail(context, pointer, "expected an object entry, found " + Kind(entry));
        return nullptr;
    }
    // Decided before the checks below because a template entry has other keys and may leave out
    // its name. A template's root can itself be such an entry.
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
    // Records only objects placed directly under the builder's own parent, since deeper ones go
    // with them. This comes before the steps that can fail, so that Undo also finds a half-built
    // object.
    if (parent == parent_) made_.push_back(&object);
    if (!ApplyPlacement(entry, pointer, context, object)) return nullptr;
    if (!AddComponents(entry, pointer, context, object)) return nullptr;
    if (!AddChildren(entry, pointer, context, object)) return nullptr;
    return &object;
}

bool SceneBuilder::AddComponents(const Json& entry, const std::string& pointer, const Context& context,
                                 SceneObject& object) {
    const auto components = entry.find("components");
    if (components == entry.end()) return true;
    if (!components->is_array())
        return Fail(context, At(pointer, "components"),
                    "expected a list of components, found " + Kind(*components));
    for (std::size_t i = 0; i < components->size(); ++i)
        if (!BuildComponent((*components)[i], At(At(pointer, "components"), i), context, object))
            return false;
    return true;
}

bool SceneBuilder::AddChildren(const Json& entry, const std::string& pointer, const Context& context,
                               SceneObject& object) {
    const auto children = entry.find("children");
    if (children == entry.end()) return true;
    if (!children->is_array())
        return Fail(context, At(pointer, "children"), "expected a list of objects, found " + Kind(*children));
    // An empty list adds no level, so it is accepted even at the depth limit.
    if (children->empty()) return true;
    if (level_ >= kMaxObjectDepth)
        return Fail(context, At(pointer, "children"),
                    "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    // Instantiate leaves level_ alone, so levels inside a template add to those around it. The
    // loop ends through the built flag instead of returning, so that the level is restored after a
    // failure as well.
    ++level_;
    bool built = true;
    for (std::size_t i = 0; i < children->size() && built; ++i)
        built = BuildObject((*children)[i], At(At(pointer, "children"), i), context, &object) != nullptr;
    --level_;
    return built;
}

// Builds the template first and then lays the entry's changes over it: name, placement, "set",
// "overrides", and last the extra components and children. The order matters, because a later step
// replaces what an earlier one gave, and "set" and "overrides" see the template's own content
// without the entry's additions.
SceneObject* SceneBuilder::BuildTemplateEntry(const Json& entry, const std::string& pointer,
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
    // Indexing a const object needs the key to exist; BuildObject has checked that before calling.
    const Json& path = entry["template"];
    const std::string place = At(pointer, "template");
    if (!path.is_string()) {
        Fail(context, place, "expected a template path, found " + Kind(path));
        return nullptr;
    }
    const auto name = path.get<std::string>();
    // If A uses B and B uses A, using_ holds A and B when the inner entry is reached, so A is
    // found and refused. Without this the build would go on down to the depth limit.
    if (std::find(using_.begin(), using_.end(), name) != using_.end()) {
        Fail(context, place, "the template " + Quoted(name) + " includes itself");
        return nullptr;
    }
    // With 16 templates already open a further one is refused, so the sixteenth level is still
    // built and the seventeenth is not.
    if (using_.size() >= kMaxTemplateDepth) {
        Fail(context, place, "templates nest deeper than " + std::to_string(kMaxTemplateDepth));
        return nullptr;
    }
    const TemplateDoc* doc = Doc(context, pointer, name);
    if (!doc) return nullptr;
    // The entry's own context and place go along, so that a fault inside the template can tell
    // where it was used.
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
    if (const auto set = entry.find("set"); set != entry.end())
        if (!ApplySet(*set, At(pointer, "set"), context, *root)) return nullptr;
    if (const auto overrides = entry.find("overrides"); overrides != entry.end()) {
        const std::string at = At(pointer, "overrides");
        if (!overrides->is_object()) {
            Fail(context, at, "expected an object of changes by path, found " + Kind(*overrides));
            return nullptr;
        }
        for (const auto& [target, change] : overrides->items()) {
            const std::string changeAt = At(at, target);
            // Looked up from the instance's root, after any rename above and before the entry's
            // own children are added, so an override cannot reach those children.
            SceneObject* object = root->Find(target);
            if (!object) {
                Fail(context, changeAt, "the template " + Quoted(name) + " has no object " + Quoted(target));
                return nullptr;
            }
            if (!change.is_object()) {
                Fail(context, changeAt, "expected an object of changes, found " + Kind(change));
                return nullptr;
            }
            // An override may change an object's placement and settings, but not its name,
            // components or children.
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
    // Added after "set", so settings for these components belong in their own entries.
    if (!AddComponents(entry, pointer, context, *root)) return nullptr;
    if (!AddChildren(entry, pointer, context, *root)) return nullptr;
    return root;
}

// Gives the parsed template at `path`, reading and parsing it once per builder however often it is
// used. The result stays owned by docs_, and records point into its JSON, so an entry must not be
// dropped from docs_ while records are in use.
const TemplateDoc* SceneBuilder::Doc(const Context& context, const std::string& pointer,
                                     const std::string& path) {
    if (const auto cached = docs_.find(path); cached != docs_.end()) return cached->second.get();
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
        // A syntax fault lies in the template file, not in the entry that names it, so it gets a
        // context of its own. The message then carries the template's label and place, followed by
        // where it was used. A missing or unusable file is reported at the entry instead.
        const Context& failed =
            contexts_.emplace_back(Context{file->label, true, nullptr, &context, pointer});
        Fail(failed, parseError->place, parseError->message);
        return nullptr;
    }
    auto doc = std::make_shared<TemplateDoc>(TemplateDoc{path, file->label, std::move(*root)});
    return docs_.emplace(path, std::move(doc)).first->second.get();
}

// Sets just the placement values the entry gives and leaves the rest as they are. That is why one
// function serves new objects, template entries and overrides: a template's scale survives an
// entry that gives only a position.
bool SceneBuilder::ApplyPlacement(const Json& entry, const std::string& pointer, const Context& context,
                                  SceneObject& object) {
    Transform& transform = object.GetTransform();
    Check problem;
    std::string key;
    // Reads one optional placement value and hands it on; the first bad one stops the rest.
    auto apply = [&](const char* name, auto value, auto&& set) {
        if (problem) return;
        const auto j = entry.find(name);
        if (j == entry.end()) return;
        // The assignment is intended: Read returns a problem or nothing. The value goes to the
        // object only when there is none, and otherwise the key is kept for the message.
        if ((problem = Read(*j, value)))
            key = name;
        else
            set(value);
    };
    apply("position", Vec3{}, [&](Vec3 v) { transform.SetLocalPosition(v); });
    apply("rotation", Vec3{}, [&](Vec3 v) { transform.SetLocalEulerAngles(v); });
    apply("scale", Vec3{}, [&](Vec3 v) { transform.SetLocalScale(v); });
    apply("active", true, [&](bool active) { object.SetActive(active); });
    // The key gives the place of the value, and problem->where is added to it for a fault further
    // inside.
    if (problem) return Fail(context, At(pointer, key) + problem->where, problem->what);
    return true;
}

bool SceneBuilder::BuildComponent(const Json& entry, const std::string& pointer, const Context& context,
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
    // The record keeps the address of the JSON entry, because Resolve reads the same fields again
    // later. The final true marks a full component entry, whose "kind" key is no field.
    records_.push_back(Record{component, &entry, pointer, &context, true});
    return ApplyValues(records_.back());
}

bool SceneBuilder::ApplySet(const Json& set, const std::string& pointer, const Context& context,
                            SceneObject& object) {
    if (!set.is_object())
        return Fail(context, pointer, "expected an object of settings by kind, found " + Kind(set));
    for (const auto& [kind, fields] : set.items()) {
        Component* component = nullptr;
        // Takes the first component of that kind; if the object has two, the second cannot be
        // reached through "set".
        for (std::size_t i = 0; i < object.ComponentCount() && !component; ++i)
            if (object.ComponentAt(i).KindName() == kind) component = &object.ComponentAt(i);
        if (!component)
            return Fail(context, At(pointer, kind),
                        "the object " + Quoted(object.Name()) + " has no " + kind + " component");
        if (!fields.is_object())
            return Fail(context, At(pointer, kind), "expected an object of settings, found " + Kind(fields));
        // A second record for the same component, added after its original one. Resolve works in
        // list order, so a reference given here replaces the template's. The final false means
        // that "kind" gets no exemption in a "set".
        records_.push_back(Record{component, &fields, At(pointer, kind), &context, false});
        if (!ApplyValues(records_.back())) return false;
    }
    return true;
}

bool SceneBuilder::ApplyValues(const Record& record) {
    FieldReader reader(*this, record, FieldReader::Pass::Values);
    // Describe calls the reader once for each field it declares. The reader sets those the JSON
    // gives and notes every name, which the key check below depends on, so the check cannot come
    // first.
    record.component->Describe(reader);
    if (error_) return false;
    for (const auto& [key, value] : record.fields->items()) {
        if (key == "kind" && record.isEntry) continue;
        // "enabled" works on each component without being declared. One that declares a field of
        // that name has already had it set by the reader, and its meaning wins.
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

// Runs Describe a second time on every record, now setting object and component references. It
// must wait until the whole document is built, since a reference may name an object that comes
// later in the file. Keys are not checked again, as ApplyValues has done that.
bool SceneBuilder::Resolve() {
    for (const Record& record : records_) {
        FieldReader reader(*this, record, FieldReader::Pass::References);
        record.component->Describe(reader);
        // Describe returns no result; a bad reference shows only in the fault the reader left with
        // the builder.
        if (error_) return false;
    }
    return true;
}

bool SceneBuilder::FinishSprites() {
    // Takes the list out of the builder, so that a second call finds nothing left to do.
    const std::vector<PendingSprite> pending = std::exchange(sprites_, {});
    for (const PendingSprite& p : pending) {
        auto loaded = assets_.sprite ? assets_.sprite(p.path) : nullptr;
        // The context and place were stored with the waiting sprite, so the message still points
        // at the setting in the file. Having no sprite function counts the same as a missing
        // sprite.
        if (!loaded) return Fail(*p.context, p.place, "no sprite at " + Quoted(p.path));
        *p.target = std::move(loaded);
    }
    return true;
}

void SceneBuilder::Undo() {
    // Newest first, so that a later object never outlives one it was made under.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        SceneObject* object = *it;
        // Detached first, because ReleaseRoot takes a root and these objects may have been built
        // under the caller's parent.
        if (object->Parent()) object->SetParent(nullptr, false);
        scene_.ReleaseRoot(*object);  // dropped here: nothing of it ever woke
    }
    made_.clear();
    // Records and waiting sprites point into the components just dropped, so they go too. The
    // fault and its contexts are left, so TakeError can still describe it afterwards.
    records_.clear();
    sprites_.clear();
}

}  // namespace ts::scenejson
