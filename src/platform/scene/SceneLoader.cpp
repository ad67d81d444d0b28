/*
 * Loads a scene in two steps: LoadScene finds the file's text through the assets, and
 * LoadSceneText parses it before touching the scene, then lets LoadWith build, resolve and, on
 * failure, undo.
 */
#include "platform/scene/SceneLoader.h"

#include <string>

#include "platform/scene/SceneBuilder.h"

namespace ts {

std::optional<SceneError> LoadSceneText(Scene& scene, std::string_view text, std::string_view label,
                                        const ComponentRegistry& registry, const SceneAssets& assets) {
    std::optional<SceneError> error;
    const auto doc = scenejson::Parse(text, label, error);
    if (!doc) return error;
    // The builder's records point at JSON inside doc, so doc has to live until LoadWith returns;
    // nullptr puts the objects at the scene's top level.
    scenejson::SceneBuilder builder(scene, registry, assets, nullptr);
    return scenejson::LoadWith(scene, builder, [&] { return builder.BuildScene(*doc, label); });
}

std::optional<SceneError> LoadScene(Scene& scene, std::string_view name, const ComponentRegistry& registry,
                                    const SceneAssets& assets) {
    const std::string path = "Scenes/" + std::string(name);
    // The lookup path has no extension. With no json function set, every name counts as missing.
    std::optional<JsonFile> file = assets.json ? assets.json(path) : std::nullopt;
    if (!file) return SceneError{path + ".json", "", "no such scene file in the assets folder"};
    if (file->unusable) return SceneError{file->label, "", "the scene file " + *file->unusable};
    return LoadSceneText(scene, file->text, file->label, registry, assets);
}

}  // namespace ts
