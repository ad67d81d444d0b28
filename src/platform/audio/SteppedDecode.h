#pragma once
// A long Ogg Vorbis sound (the soundtrack) decoded a slice at a time, so that no frame waits for
// all of it: each Step() decodes at most a given number of sample frames and appends them to a
// 16-bit WAV image in memory, which the device then loads as it loads any WAV (a copy, no decoding).
//
// The bytes are checked as outside data: a stream that does not open, has more than two channels,
// an odd rate, or runs longer than kLongestSeconds is refused (Failed()).
#include <cstdint>
#include <span>
#include <vector>

struct stb_vorbis;

namespace ts {

class SteppedDecode {
public:
    static constexpr double kLongestSeconds = 600;

    explicit SteppedDecode(std::vector<std::uint8_t> ogg);
    // Whether the bytes open as a sound this decode would take (the checks above, nothing decoded):
    // what a sound streamed from them must pass too.
    static bool Takes(std::span<const std::uint8_t> ogg);
    ~SteppedDecode();
    SteppedDecode(const SteppedDecode&) = delete;
    SteppedDecode& operator=(const SteppedDecode&) = delete;

    // Decodes up to `frames` more sample frames. True once the whole sound is in (or it failed).
    bool Step(int frames);
    bool Done() const { return done; }
    bool Failed() const { return failed; }
    // The finished WAV file's bytes (empty before Done() or on failure).
    std::span<const std::uint8_t> Wav() const;

private:
    void Finish();

    std::vector<std::uint8_t> ogg;
    stb_vorbis* vorbis = nullptr;
    int channels = 0;
    int rate = 0;
    std::vector<std::uint8_t> wav;  // header first, its sizes written when done
    bool done = false;
    bool failed = false;
};

}  // namespace ts
