/*
 * Converts setting values from JSON and back, and words the complaint when one does not fit. A
 * Read overload checks type and range, then sets its output and returns nothing, or returns a
 * Problem. Compound values are built on the simpler ones: vectors and colours go through
 * ReadFloats to the float overload, curves through ReadKey and ReadTangent. The Write functions go
 * the other way and hold no state either.
 */
#include "platform/scene/SceneValues.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/graphics/Texture.h"
#include "platform/scene/JsonNumber.h"

namespace ts::scenejson {
namespace {

// One JSON pointer token: "~" and "/" escaped as the pointer syntax wants.
std::string Escape(std::string_view token) {
    // Works character by character, so the "~" of an escape just added is not escaped again:
    // "a/b~c" becomes "a~1b~0c".
    std::string escaped;
    for (char c : token) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return escaped;
}

// `count` numbers in a list, as `expected` describes them.
Check ReadFloats(const Json& j, float* out, std::size_t count, std::string_view expected) {
    // The length must match exactly: three numbers for a Vec2 give "expected [x, y], found a list
    // of 3". On a later failure, out already holds the elements before the bad one, which is why
    // callers pass a local array.
    if (!j.is_array() || j.size() != count) return Expected(j, expected);
    for (std::size_t i = 0; i < count; ++i)
        if (auto problem = Read(j[i], out[i])) return Problem{At(problem->where, i), problem->what};
    return std::nullopt;
}

}  // namespace

// Appends one step to a pointer: "/objects" and "a/b" give "/objects/a~1b". An index needs no
// escaping, so the overload below skips it.
std::string At(const std::string& pointer, std::string_view key) {
    return pointer + "/" + Escape(key);
}
std::string At(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

std::string Kind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            // The length is part of the text because a list is often refused for its count alone.
            return "a list of " + std::to_string(j.size());
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_float:
            return "a number with a fraction";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "a whole number";
        default:
            return "something else";
    }
}

std::string Listed(const std::set<std::string, std::less<>>& names) {
    std::string text;
    // A set iterates in sorted order, so the text does not depend on the order of insertion; no
    // names at all gives "none".
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

Check Expected(const Json& j, std::string_view expected) {
    // The place is left empty, meaning the value itself; a caller reading a part of something
    // larger adds the step that leads to it.
    return Problem{"", "expected " + std::string(expected) + ", found " + Kind(j)};
}

Check Read(const Json& j, float& out) {
    if (!j.is_number()) return Expected(j, "a number");
    const double value = j.get<double>();
    // Checked as a double before narrowing, because converting a value beyond float's range is
    // undefined: 1e39 is refused here. A number too fine for a float is merely rounded.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return Problem{"", "the number is out of range"};
    out = static_cast<float>(value);
    return std::nullopt;
}

Check Read(const Json& j, int& out) {
    // Goes by how the number was written, not its value: 3 is accepted, while 3.0 is stored as a
    // floating-point number and refused.
    if (!j.is_number_integer()) return Expected(j, "a whole number");
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed, so
    // each is compared in its own type with the one limit it can cross. 3000000000 fails the first
    // test, -3000000000 the second.
    if (j.is_number_unsigned() ? j.get<std::uint64_t>() > std::numeric_limits<int>::max()
                               : j.get<std::int64_t>() < std::numeric_limits<int>::min())
        return Problem{"", "the number is out of range"};
    out = j.get<int>();
    return std::nullopt;
}

Check Read(const Json& j, bool& out) {
    if (!j.is_boolean()) return Expected(j, "true or false");
    out = j.get<bool>();
    return std::nullopt;
}

Check Read(const Json& j, std::string& out) {
    if (!j.is_string()) return Expected(j, "a string");
    out = j.get<std::string>();
    return std::nullopt;
}

Check Read(const Json& j, Vec2& out) {
    float v[2];
    if (auto problem = ReadFloats(j, v, 2, "[x, y]")) return problem;
    out = Vec2(v[0], v[1]);
    return std::nullopt;
}

Check Read(const Json& j, Vec3& out) {
    float v[3];
    if (auto problem = ReadFloats(j, v, 3, "[x, y, z]")) return problem;
    out = Vec3(v[0], v[1], v[2]);
    return std::nullopt;
}

Check Read(const Json& j, Color& out) {
    float v[4];
    if (auto problem = ReadFloats(j, v, 4, "[r, g, b, a]")) return problem;
    // Both ends are allowed. [1, 2, 0, 1] is refused with the place "/1", and out keeps its old
    // value because it is assigned only after the loop.
    for (std::size_t i = 0; i < 4; ++i)
        if (v[i] < 0 || v[i] > 1) return Problem{At("", i), "a colour's parts lie from 0 to 1"};
    out = Color{v[0], v[1], v[2], v[3]};
    return std::nullopt;
}

Check Read(const Json& j, std::vector<int>& out) {
    if (!j.is_array()) return Expected(j, "a list of whole numbers");
    // Filled separately and moved at the end, so a bad element leaves out untouched. An empty list
    // is valid and empties it.
    std::vector<int> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (auto problem = Read(j[i], values[i])) return Problem{At(problem->where, i), problem->what};
    out = std::move(values);
    return std::nullopt;
}

namespace {

// A tangent: a number, or "inf" / "-inf" for a step.
Check ReadTangent(const Json& j, float& out) {
    // JSON has no literal for infinity, hence the two strings. Any other string is refused here,
    // with a message that names them, and everything else goes to the float overload, which
    // accepts only finite numbers.
    if (j.is_string()) {
        const auto text = j.get<std::string>();
        if (text == "inf" || text == "-inf") {
            out = (text == "inf" ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
            return std::nullopt;
        }
        return Problem{"", "a tangent is a number, \"inf\" or \"-inf\""};
    }
    return Read(j, out);
}

Check ReadKey(const Json& j, Keyframe& key) {
    if (j.is_array()) {
        // Three numbers are refused, since one tangent alone would not say which side it belongs
        // to. With two, the tangents stay as Keyframe initialises them.
        if (j.size() != 2 && j.size() != 4) return Expected(j, "[time, value] or [time, value, in, out]");
        if (auto p = Read(j[0], key.time)) return Problem{"/0" + p->where, p->what};
        if (auto p = Read(j[1], key.value)) return Problem{"/1" + p->where, p->what};
        if (j.size() == 4) {
            if (auto p = ReadTangent(j[2], key.inTangent)) return Problem{"/2" + p->where, p->what};
            if (auto p = ReadTangent(j[3], key.outTangent)) return Problem{"/3" + p->where, p->what};
        }
        return std::nullopt;
    }
    if (!j.is_object()) return Expected(j, "a key");
    // Checked before the loop, which sees only the keys that are present and could not notice a
    // missing one.
    if (!j.contains("time") || !j.contains("value")) return Problem{"", "a key needs \"time\" and \"value\""};
    for (const auto& [name, value] : j.items()) {
        Check p;
        if (name == "time")
            p = Read(value, key.time);
        else if (name == "value")
            p = Read(value, key.value);
        else if (name == "inTangent")
            p = ReadTangent(value, key.inTangent);
        else if (name == "outTangent")
            p = ReadTangent(value, key.outTangent);
        else
            p = Problem{
                "", "unknown key " + Quoted(name) + " of a curve key (time, value, inTangent, outTangent)"};
        if (p) return Problem{At(p->where, name), p->what};
    }
    return std::nullopt;
}

}  // namespace

Check Read(const Json& j, AnimationCurve& out) {
    if (j.is_object()) {
        // The shorthand must be the object's only key; "linear" beside anything else falls through
        // to the general message below.
        if (j.size() == 1 && j.contains("linear")) {
            float v[4];
            if (auto p = ReadFloats(j["linear"], v, 4, "[t0, v0, t1, v1]"))
                return Problem{"/linear" + p->where, p->what};
            // The argument order differs between the two shorthands: Linear takes time and value
            // in pairs, Constant takes both times and then the one value.
            out = AnimationCurve::Linear(v[0], v[1], v[2], v[3]);
            return std::nullopt;
        }
        if (j.size() == 1 && j.contains("constant")) {
            float v[3];
            if (auto p = ReadFloats(j["constant"], v, 3, "[t0, t1, value]"))
                return Problem{"/constant" + p->where, p->what};
            out = AnimationCurve::Constant(v[0], v[1], v[2]);
            return std::nullopt;
        }
        return Problem{"", "a curve is a list of keys, {\"linear\": [...]} or {\"constant\": [...]}"};
    }
    if (!j.is_array()) return Expected(j, "a list of curve keys");
    std::vector<Keyframe> keys(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (auto p = ReadKey(j[i], keys[i])) return Problem{At(p->where, i), p->what};
    out = AnimationCurve(std::move(keys));
    return std::nullopt;
}

OrderedJson Write(float v) {
    return JsonNumber(v);
}

OrderedJson Write(const Vec2& v) {
    return JsonNumbers({v.x, v.y});
}

OrderedJson Write(const Vec3& v) {
    return JsonNumbers({v.x, v.y, v.z});
}

OrderedJson Write(const Color& c) {
    return JsonNumbers({c.r, c.g, c.b, c.a});
}

// Uses the four-number key form throughout, even when the tangents are zero and whichever form the
// curve was read from, so a "linear" shorthand comes back as a list of keys.
OrderedJson Write(const AnimationCurve& curve) {
    OrderedJson keys = OrderedJson::array();
    for (const Keyframe& k : curve.Keys())
        keys.push_back(JsonNumbers({k.time, k.value, k.inTangent, k.outTangent}));
    return keys;
}

OrderedJson WriteTexturePath(const Texture* texture) {
    // A texture without a name has no path to write, so it gives null like a missing one.
    return texture && !texture->name.empty() ? OrderedJson(texture->name) : OrderedJson(nullptr);
}

OrderedJson WriteObjectPath(const SceneObject* object) {
    return object ? OrderedJson(object->Path()) : OrderedJson(nullptr);
}

}  // namespace ts::scenejson
