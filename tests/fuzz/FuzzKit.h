#pragma once
// What the fuzz targets share. Each target feeds libFuzzer's bytes to one reader of outside input, the
// way the game meets such input; a reader that breaks its own promise (reads back differently what it
// wrote, answers out of its stated range) stops the run like a memory fault does, so that libFuzzer
// keeps the input as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace ts::fuzz {

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Stops the run when a reader broke a promise; `what` says which.
inline void Expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

}  // namespace ts::fuzz
