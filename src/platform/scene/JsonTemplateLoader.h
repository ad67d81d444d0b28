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

namespace ts {

class ComponentRegistry;
class Resources;

// Registers the ".json" template loader; the loader keeps `registry` alive.
void RegisterJsonTemplates(Resources& resources, std::shared_ptr<const ComponentRegistry> registry);

}  // namespace ts
