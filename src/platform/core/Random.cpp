/*
 * Steps one 64-bit state and scrambles it for each draw; Value and both Ranges draw through
 * NextBits, so they all share one sequence.
 */
#include "platform/core/Random.h"

#include <utility>

namespace ts {

void Random::Seed(std::uint64_t seed) { state_ = seed; }

// splitmix64: tiny, fast and well distributed for game use.
std::uint64_t Random::NextBits() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::Value() {
    constexpr std::uint32_t kSteps = (1u << 24) - 1;  // 24 bits: every step is exact in float
    // The top 24 bits, 0 to 16777215, so the quotient can be exactly 0 and exactly 1.
    const auto bits = static_cast<std::uint32_t>(NextBits() >> 40);
    return static_cast<float>(bits) / static_cast<float>(kSteps);
}

float Random::Range(float min, float max) {
    if (min > max) std::swap(min, max);
    const float v = min + (max - min) * Value();
    // Rounding in the sum can land just above max.
    return v > max ? max : v;
}

int Random::Range(int min, int maxExclusive) {
    // Returns without drawing, so the sequence does not advance.
    if (maxExclusive <= min) return min;
    // Widened before subtracting: the full int range spans 4294967295, which an int cannot hold.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextBits() % span));
}

}  // namespace ts
