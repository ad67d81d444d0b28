/*
 * Prints a float as text and parses that text as a double, so the JSON holds the short decimal.
 */
#include "platform/scene/JsonNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace ts {

nlohmann::ordered_json JsonNumber(float value) {
    using Json = nlohmann::ordered_json;
    // NaN fails both comparisons and so ends up as null.
    if (!std::isfinite(value)) return value > 0 ? Json("inf") : value < 0 ? Json("-inf") : Json(nullptr);
    char text[32];
    // to_chars writes no terminator, so one byte is held back for the one strtod needs.
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    const double shortest = std::strtod(text, nullptr);
    // Under 1e15 the cast is exact: 3.0f gives 3, while 1e20f stays a double.
    if (shortest == std::trunc(shortest) && std::fabs(shortest) < 1e15) return static_cast<std::int64_t>(shortest);
    return shortest;
}

nlohmann::ordered_json JsonNumbers(std::initializer_list<float> values) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const float v : values) list.push_back(JsonNumber(v));
    return list;
}

}  // namespace ts
