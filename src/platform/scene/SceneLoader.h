#pragma once
// Scenes as data: builds scene objects and their components from JSON.
//
// A scene file (assets/Scenes/NAME.json):
//
//   {"objects": [
//     {"name": "Game", "components": [
//       {"kind": "PuzzleController", "TimeCreate": 1.5, "_UIManager": "Canvas"}]},
//     {"name": "Canvas", "position": [0, 0, 10], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//      "active": true,
//      "components": [{"kind": "UIManager", "enabled": true, "FadeColor": [0, 0, 0, 1]}],
//      "children": [
//        {"template": "UI/Tile", "name": "Tile 3", "position": [0, -200, 0],
//         "set": {"MenuItem": {"Number": 3}},
//         "overrides": {"Icon": {"active": false, "set": {"Image": {"color": [1, 0, 0, 1]}}}}}]}]}
//
// Objects: "name" (required), "active", "position", "rotation" (Euler degrees, the game's order),
// "scale", "components", "children". A component entry names its "kind" (see ComponentRegistry),
// optionally "enabled", and then any of the settings its Describe declares:
//   float, int, bool, string      JSON number (an int must be whole), boolean, string
//   Vec2, Vec3                    [x, y], [x, y, z]
//   Color                         [r, g, b, a], each from 0 to 1
//   AnimationCurve                a list of keys, each {"time", "value", "inTangent", "outTangent"}
//                                 (tangents default to 0), [time, value] or [time, value, in, out];
//                                 or {"linear": [t0, v0, t1, v1]}, {"constant": [t0, t1, value]}.
//                                 A tangent may be "inf" or "-inf" (a step).
//   int list                      [1, 2, 3]
//   object reference              the object's path, "Canvas/Menu/Scroll"; null for none
//   object reference list         a list of paths
//   component reference           the path of the object that holds it: the component of the
//                                 field's kind on that object
//   component reference list      a list of such paths (null for an empty entry)
//   texture, sprite               an asset path, "Textures/12", "UI/lock"; null for none
//   material                      inline: {"name": "...", "color": [r, g, b, a],
//                                 "textures": {"_MainTex": "Textures/12"}}
// Settings a file leaves out keep the component's own initial values.
// Objects nest at most 64 levels deep: a top-level object is level 1, and the levels inside a
// template count from where it is used.
//
// Templates: an object entry {"template": "UI/Tile", ...} instantiates assets/UI/Tile.json, whose
// content is one object entry (the template's root). The entry may rename the root and give it
// "active", "position", "rotation", "scale"; "set" changes settings of the root's components, by
// kind; "overrides" does the same for the root's descendants by relative path; "components" and
// "children" add to the root. Inside a template file, paths are relative to the template's root
// ("" is the root itself, "Icon/Lock" a descendant), so every instance refers to its own objects.
//
// Loading happens between Scene::BeginLoading and EndLoading: every object and component exists and
// every reference is set before the first component wakes; then they wake together, in scene order.
// A file with a fault (not JSON, an unknown key, kind or field, a value of the wrong type, a path
// that names nothing) loads nothing and gives a SceneError naming the file and the place.
//
// Templates load through JsonTemplateLoader.h. The pieces: SceneValues (the values, read and written),
// SceneBuilder (objects, components, templates' instances), FieldReader (one component's settings).
#include <optional>
#include <string_view>

#include "platform/scene/SceneAssets.h"
#include "platform/scene/SceneError.h"

namespace ts {

class ComponentRegistry;
class Scene;

// Loads assets/Scenes/NAME.json (through `assets`) into `scene`. Empty when it loaded.
[[nodiscard]] std::optional<SceneError> LoadScene(Scene& scene, std::string_view name,
                                                  const ComponentRegistry& registry,
                                                  const SceneAssets& assets);

// The same from scene text in memory; `label` names it in messages.
[[nodiscard]] std::optional<SceneError> LoadSceneText(Scene& scene, std::string_view text,
                                                      std::string_view label,
                                                      const ComponentRegistry& registry,
                                                      const SceneAssets& assets);

}  // namespace ts
