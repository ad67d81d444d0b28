#pragma once
// The secret text, DES key and vector that the tests of the stored form use (the build defaults).
namespace ts::test {

inline constexpr const char* kSecret = "N7c2XZrE9rMzcctpwiOvlsePgrflOBrAvCT0q2HF1SfcJIio53yv4";
inline constexpr const char* kKeyHex = "4d69f12bf02932fb";
inline constexpr const char* kIvHex = "0e0ad151a51fc6e2";

}  // namespace ts::test
