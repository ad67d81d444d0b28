#pragma once
// The maker's only source of randomness: std::mt19937, whose output sequence the language fixes,
// with distributions written here, because the standard library's distributions may give different
// values from one library version to the next. Same seed, same calls: same values, everywhere.
#include <cstdint>
#include <random>

namespace ts::maker {

class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : engine(seed) {}

    // Uniform in [0, 1), with 53 random bits.
    double Unit();
    // Uniform in [low, high).
    double Range(double low, double high) { return low + (high - low) * Unit(); }
    // Uniform integer in [0, count); count must be at least 1.
    std::uint32_t Below(std::uint32_t count);

private:
    std::mt19937 engine;
};

}  // namespace ts::maker
