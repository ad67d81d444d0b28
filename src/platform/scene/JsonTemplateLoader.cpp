/*
 * Turns JSON text into templates that can be instantiated many times. The text is parsed into a
 * TemplateDoc, wrapped in an ObjectTemplate and built once in a scratch scene; a template is
 * handed out only if that build succeeds. The check and each later instantiation go through the
 * same Build, which makes a new SceneBuilder each time, so no build state passes from one instance
 * to the next.
 */
#include "platform/scene/JsonTemplateLoader.h"

#include <utility>

#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneBuilder.h"

namespace ts {
namespace {

using scenejson::SceneBuilder;
using scenejson::TemplateDoc;

// A checked template: built once aside when loaded, so that instantiating it later cannot fail.
class JsonTemplate final : public ObjectTemplate {
public:
    JsonTemplate(std::shared_ptr<const TemplateDoc> doc, std::shared_ptr<const ComponentRegistry> registry,
                 SceneAssets assets)
        : doc_(std::move(doc)), registry_(std::move(registry)), assets_(std::move(assets)) {
        // Read through doc_, because the parameter doc has already been moved from.
        name = doc_->path;
    }

    SceneObject& Instantiate(Scene& scene, SceneObject* parent) const override {
        SceneObject* root = nullptr;
        // A set result is the error, so this branch is the failure path. The error itself is
        // dropped, as the caller is promised an object.
        if (Build(scene, parent, root)) {
            // Only when an asset it names went away since the check: an empty object stands in.
            const auto name = doc_->root.is_object() ? doc_->root.find("name") : doc_->root.end();
            const bool named = name != doc_->root.end() && name->is_string();
            return scene.CreateObject(named ? name->get<std::string>() : doc_->path, parent);
        }
        return *root;
    }

    // Empty when built; `root` is then the instance's root.
    std::optional<SceneError> Build(Scene& scene, SceneObject* parent, SceneObject*& root) const {
        SceneBuilder builder(scene, *registry_, assets_, parent);
        // The lambda gives LoadWith a plain success flag while the root leaves through the
        // reference; after a fault in BuildTemplate, root is null.
        return scenejson::LoadWith(scene, builder,
                                   [&] { return (root = builder.BuildTemplate(*doc_)) != nullptr; });
    }

private:
    std::shared_ptr<const TemplateDoc> doc_;
    std::shared_ptr<const ComponentRegistry> registry_;
    SceneAssets assets_;
};

}  // namespace

TemplateLoad LoadJsonTemplateText(std::string_view text, std::string_view label, std::string_view path,
                                  std::shared_ptr<const ComponentRegistry> registry, SceneAssets assets) {
    std::optional<SceneError> error;
    auto root = scenejson::Parse(text, label, error);
    if (!root) return {nullptr, std::move(error)};
    auto doc = std::make_shared<const TemplateDoc>(
        TemplateDoc{std::string(path), std::string(label), std::move(*root)});
    auto made = std::make_shared<const JsonTemplate>(std::move(doc), std::move(registry), std::move(assets));

    // The check: built in a scene of its own that never stops loading, so nothing in it wakes.
    Scene aside;
    aside.BeginLoading();
    SceneObject* instance = nullptr;
    // The instance itself is of no use here; only whether the build gave an error decides the
    // outcome.
    if (auto failed = made->Build(aside, nullptr, instance)) return {nullptr, std::move(failed)};
    return {std::move(made), std::nullopt};
}

TemplateLoad LoadJsonTemplate(std::string_view path, std::shared_ptr<const ComponentRegistry> registry,
                              SceneAssets assets) {
    std::optional<JsonFile> file = assets.json ? assets.json(path) : std::nullopt;
    // With no file there is no label to quote, so one is made from the path: "UI/Tile" gives
    // "UI/Tile.json".
    if (!file)
        return {nullptr,
                SceneError{std::string(path) + ".json", "", "no template file in the assets folder"}};
    if (file->unusable) return {nullptr, SceneError{file->label, "", "the template file " + *file->unusable}};
    return LoadJsonTemplateText(file->text, file->label, path, std::move(registry), std::move(assets));
}

void RegisterJsonTemplates(Resources& resources, std::shared_ptr<const ComponentRegistry> registry) {
    resources.RegisterTemplateLoader(
        ".json",
        [registry = std::move(registry)](const std::filesystem::path& file,
                                         std::string_view path) -> std::shared_ptr<const ObjectTemplate> {
            const auto text = ReadJsonFile(file);
            if (!text) return nullptr;
            // The loader may run many times, so registry is copied here, not moved. Resource
            // loading has no channel for the error, so a faulty template comes back as nullptr.
            return LoadJsonTemplateText(*text, file.string(), path, registry, SceneAssets::FromResources())
                .loaded;
        });
}

}  // namespace ts
