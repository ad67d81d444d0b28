#pragma once
// A designer curve: keyframes with in and out tangents, cubic Hermite between keys, held at the
// first and last key's value outside them.
#include <vector>

namespace ts {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at this key, value per second
    float outTangent = 0;  // slope leaving it
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // A flat line at `value` from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 for a curve without keys. An infinite tangent holds the earlier key's value (a step).
    float Evaluate(float t) const;
    // The time of the last key; 0 without keys.
    float Length() const;
    const std::vector<Keyframe>& Keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace ts
