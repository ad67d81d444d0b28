#pragma once
// Settings' values as scene files write them, both ways: the readers the loader checks a file's values
// with, and the writers the scene dump puts them down with, so that a dump reads back as it was
// written. Private to the scene loader and the dump (platform/scene); the format itself is described in
// SceneLoader.h.
//
// A reader leaves its target alone when the value is wrong and says what is wrong as a Problem whose
// `where` continues the value's JSON pointer ("/2" for the third element of a list); the caller puts
// the field's own pointer in front.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Math.h"
#include "platform/core/QuotedText.h"

namespace ts {

class SceneObject;
class Texture;

namespace scenejson {

using Json = nlohmann::json;                 // what the loader reads
using OrderedJson = nlohmann::ordered_json;  // what the dump writes: keys in the order written

// ---- places and words of messages ----

// `pointer` continued by one key (escaped as JSON pointers want) or one list index.
std::string At(const std::string& pointer, std::string_view key);
std::string At(const std::string& pointer, std::size_t index);

// What a value is, for "expected ..., found ...": "a string", "a list of 3", "null".
std::string Kind(const Json& j);

inline std::string Quoted(std::string_view text) {
    return QuotedText(text);
}

// The names, comma-separated; "none" for none.
std::string Listed(const std::set<std::string, std::less<>>& names);

// ---- readers ----

struct Problem {
    std::string where;
    std::string what;
};
using Check = std::optional<Problem>;

Check Expected(const Json& j, std::string_view expected);

Check Read(const Json& j, float& out);  // a finite number within a float's range
Check Read(const Json& j, int& out);    // a whole number within an int's range
Check Read(const Json& j, bool& out);
Check Read(const Json& j, std::string& out);
Check Read(const Json& j, Vec2& out);   // [x, y]
Check Read(const Json& j, Vec3& out);   // [x, y, z]
Check Read(const Json& j, Color& out);  // [r, g, b, a], each from 0 to 1
Check Read(const Json& j, std::vector<int>& out);
// A list of keys ({"time", "value", "inTangent", "outTangent"}, [t, v] or [t, v, in, out]; a tangent
// may be "inf" or "-inf"), {"linear": [t0, v0, t1, v1]} or {"constant": [t0, t1, value]}.
Check Read(const Json& j, AnimationCurve& out);

// ---- writers ----

OrderedJson Write(float v);  // see JsonNumber
OrderedJson Write(const Vec2& v);
OrderedJson Write(const Vec3& v);
OrderedJson Write(const Color& c);
OrderedJson Write(const AnimationCurve& curve);  // every key as [time, value, in, out]
// The asset path a texture came from; null for none or one that came from no file.
OrderedJson WriteTexturePath(const Texture* texture);
// The object's path; null for none.
OrderedJson WriteObjectPath(const SceneObject* object);

}  // namespace scenejson
}  // namespace ts
