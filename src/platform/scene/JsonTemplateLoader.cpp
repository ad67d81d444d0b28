/*
 * Registers a loader that reads a .json file's text and builds an object template from it, using
 * the component registry captured in the lambda.
 */
#include "platform/scene/JsonTemplateLoader.h"

#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace ts {

void RegisterJsonTemplates(Resources& resources, std::shared_ptr<const ComponentRegistry> registry) {
    resources.RegisterTemplateLoader(
        ".json",
        [registry = std::move(registry)](const std::filesystem::path& file,
                                         std::string_view path) -> std::shared_ptr<const ObjectTemplate> {
            const auto text = ReadJsonFile(file);
            // An unreadable or oversized file ends here, before any parsing.
            if (!text) return nullptr;
            // Only the template is kept from the load result.
            return LoadJsonTemplateText(*text, file.string(), path, registry, SceneAssets::FromResources())
                .loaded;
        });
}

}  // namespace ts
