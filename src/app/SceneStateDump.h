#pragma once
// What a run shows at one frame, as JSON for tests and tools (--dump-scene): the scene time, the
// screen in pixels, and every object in scene order (depth first, parents before their children):
//
//   {"time":2.5,"screen":[1080,1920],"objects":[
//   {"path":"Canvas","active":true,"visible":true,"components":["Canvas"],"position":[..],"euler":[..]},
//   {"path":"Canvas/Back","active":true,"visible":true,"components":["RectTransform","Image","Button"],
//    "position":[x,y,z],"euler":[x,y,z],"rect":[x,y,w,h],"color":[r,g,b,a],"sprite":"UI/Icons/back",
//    "interactable":true},
//   ...
//   ]}
//
// One object a line. `path` joins the names from the top level with "/"; `active` is the object's
// own flag, `visible` whether it and every parent are active; `position` and `euler` are world values
// (Euler degrees to a thousandth, in the game's ranges). Only where the object has one: `rect` the
// RectTransform's rectangle in screen pixels from the bottom-left corner at the last layout, `text` the
// first label's text (Text, RichText or WorldText), `color` the first image's or label's own colour
// (before any button tint), `sprite` the resource path (or the given name) of the texture of the
// image's picture (null for none or a nameless one), `interactable` the button's flag. Floats are written as
// the shortest decimals that read back as the same float.
//
// Dumping only reads: nothing in the scene changes, and no layout runs, so a run with dumps plays
// exactly as the same run without.
#include <filesystem>
#include <string>

namespace ts {

class Scene;

std::string DumpSceneState(Scene& scene);

// Writes the dump beside `file` and renames it into place, so that no half-written dump is ever
// seen. False when it could not be written (nothing is left behind).
bool WriteSceneState(Scene& scene, const std::filesystem::path& file);

}  // namespace ts
