#pragma once
// The game's one source of randomness: a small seeded generator whose sequence is the same on
// every platform and library version (std distributions are not).
#include <cstdint>

namespace ts {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Uniform in [min, max], both ends included. With min > max the two are swapped.
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform in [0, 1], both ends included.
    float Value();
    std::uint64_t NextBits();

private:
    std::uint64_t state_ = 0;
};

}  // namespace ts
