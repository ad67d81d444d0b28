#pragma once
// The scene loader's builder: makes the objects and components of one scene file, or of one template's
// instance, in a scene that is loading, then sets their references once every object exists. A build
// that fails leaves nothing behind (Undo) and keeps the first fault, said where the file has it.
// Private to platform/scene: LoadScene and the JSON templates build through it; FieldReader reads each
// component's settings for it.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/scene/SceneAssets.h"
#include "platform/scene/SceneError.h"
#include "platform/scene/SceneValues.h"

namespace ts {

class Component;
class ComponentRegistry;
class SceneObject;
struct Sprite;

namespace scenejson {

// The document, or nothing with `error` set to the line and column where the text stops being JSON.
// Comments (// and /* */) are allowed: designers annotate their scenes.
std::optional<Json> Parse(std::string_view text, std::string_view label, std::optional<SceneError>& error);

struct TemplateDoc {
    std::string path;   // asset path, "UI/Tile"
    std::string label;  // file, for messages
    Json root;          // one object entry
};

// Where the paths written in one file resolve.
struct Context {
    std::string label;
    bool isTemplate = false;
    SceneObject* root = nullptr;        // a template's instance root; paths are relative to it
    const Context* usedFrom = nullptr;  // the file whose entry instantiated this template
    std::string usedAt;                 // that entry's pointer in usedFrom's file
};

// One set of settings from a file for one component, read when the component is made and read
// again for references once every object exists.
struct Record {
    Component* component = nullptr;
    const Json* fields = nullptr;
    std::string pointer;
    const Context* context = nullptr;
    bool isEntry = false;  // a component entry (with "kind"), not a "set" of a template's component
};

class SceneBuilder {
public:
    // Objects made at the top of this build go under `parent` (nullptr: the scene's top level).
    SceneBuilder(Scene& scene, const ComponentRegistry& registry, const SceneAssets& assets,
                 SceneObject* parent)
        : scene_(scene), registry_(registry), assets_(assets), parent_(parent) {}

    bool BuildScene(const Json& doc, std::string_view label);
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
    std::vector<Record> records_;
    std::vector<SceneObject*> made_;  // objects made directly under parent_
    std::map<std::string, std::shared_ptr<const TemplateDoc>, std::less<>> docs_;
    std::vector<std::string> using_;  // templates being built, outermost first
    std::size_t level_ = 1;           // nesting level of the objects being built
    std::optional<SceneError> error_;
    const Context* errorContext_ = nullptr;
};

// Runs a build between BeginLoading and EndLoading (unless the scene is loading already), undoing it
// when it fails, so that components wake only when everything is in place.
template <class Build>
std::optional<SceneError> LoadWith(Scene& scene, SceneBuilder& builder, const Build& build) {
    const bool nested = scene.Loading();
    if (!nested) scene.BeginLoading();
    const bool built = build() && builder.FinishSprites() && builder.Resolve();
    if (!built) builder.Undo();
    if (!nested) scene.EndLoading();
    if (built) return std::nullopt;
    return builder.TakeError();
}

}  // namespace scenejson
}  // namespace ts
