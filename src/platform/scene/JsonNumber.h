#pragma once
// Floats in the JSON the game writes (scene dumps, scene-state dumps): the shortest decimal that reads
// back as the same float, so that 0.1f is written 0.1 and not 0.10000000149011612; whole values as
// integers; infinities as "inf" and "-inf", NaN as null.
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace ts {

nlohmann::ordered_json JsonNumber(float value);
nlohmann::ordered_json JsonNumbers(std::initializer_list<float> values);

}  // namespace ts
