#pragma once
// Lets game code load designer templates by path, as it loads models:
//
//   RegisterJsonTemplates(Resources::Shared(), registry);  // once, at start-up
//   auto tile = Resources::Shared().LoadTemplate("UI/Tile");  // assets/UI/Tile.json
//   SceneObject& made = tile->Instantiate(scene, &content);
//
// A template is checked when it loads (see LoadJsonTemplate); one with a fault loads as nullptr, like
// any unsuitable resource.
#include <memory>
#include <optional>
#include <string_view>

#include "platform/scene/SceneAssets.h"
#include "platform/scene/SceneError.h"

namespace ts {

class ComponentRegistry;
class ObjectTemplate;
class Resources;

// A JSON template, checked once here by building it aside: either a template or the error.
struct TemplateLoad {
    std::shared_ptr<const ObjectTemplate> loaded;
    std::optional<SceneError> error;
};
// The template at asset path `path` ("UI/Tile").
TemplateLoad LoadJsonTemplate(std::string_view path, std::shared_ptr<const ComponentRegistry> registry,
                              SceneAssets assets);
// The same from text in memory: `label` names it in messages, `path` is the asset path it goes by (its
// ObjectTemplate::name, and what a template that includes itself is recognised by).
TemplateLoad LoadJsonTemplateText(std::string_view text, std::string_view label, std::string_view path,
                                  std::shared_ptr<const ComponentRegistry> registry, SceneAssets assets);

// Registers the ".json" template loader; the loader keeps `registry` alive.
void RegisterJsonTemplates(Resources& resources, std::shared_ptr<const ComponentRegistry> registry);

}  // namespace ts
