#pragma once
// A debug dump: the scene as it stands, written as a scene file. Every object with its name, active
// flag (when off), local position, rotation (Euler degrees) and scale (when not the defaults),
// its components by kind with every setting their Describe declares, and its children. References
// are written as object paths, textures and sprites by the asset path they came from (null when
// they came from no file), materials inline. Template instances appear expanded.
//
// Loading a dump gives a scene whose dump is the same text, as long as sibling objects have
// distinct names (a path names the first object that fits) and every kind is registered.
#include <string>

namespace ts {

class Scene;

// Two-space indented JSON, ending in a line feed.
std::string DumpScene(Scene& scene);

}  // namespace ts
