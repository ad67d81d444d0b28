/*
 * Turns Ogg Vorbis bytes into a 16-bit WAV image, spreading the decoding over many calls. The
 * constructor opens the stream and lays down a 44-byte header with both sizes still zero; Step()
 * appends samples behind it until the decoder yields none, and Finish() then fills in the sizes.
 * Refusal at any point sets both failed and done, so a caller looping on Step() still ends.
 */
#include "platform/audio/SteppedDecode.h"

#include <climits>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace ts {
namespace {

// Writes the lowest byte first, as WAV requires: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One or two channels, a rate in reason, and a length of some sound up to the longest taken.
bool Fits(const stb_vorbis_info& info, double frames) {
    return info.channels >= 1 && info.channels <= 2 && info.sample_rate >= 8000 &&
           info.sample_rate <= 192000 && frames > 0 &&
           frames / info.sample_rate <= SteppedDecode::kLongestSeconds;
}

}  // namespace

bool SteppedDecode::Takes(std::span<const std::uint8_t> ogg) {
    if (ogg.empty() || ogg.size() > static_cast<std::size_t>(INT_MAX)) return false;
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(ogg.data(), static_cast<int>(ogg.size()), &error, nullptr);
    if (!vorbis) return false;
    const bool fits = Fits(stb_vorbis_get_info(vorbis), stb_vorbis_stream_length_in_samples(vorbis));
    stb_vorbis_close(vorbis);
    return fits;
}

SteppedDecode::SteppedDecode(std::vector<std::uint8_t> bytes) : ogg(std::move(bytes)) {
    if (ogg.empty() || ogg.size() > static_cast<std::size_t>(INT_MAX)) {
        failed = done = true;
        return;
    }
    int error = 0;
    // The decoder reads straight from ogg's memory, so ogg must stay unchanged until the decoder
    // is closed.
    vorbis = stb_vorbis_open_memory(ogg.data(), static_cast<int>(ogg.size()), &error, nullptr);
    if (!vorbis) {
        failed = done = true;
        return;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    channels = info.channels;
    rate = static_cast<int>(info.sample_rate);
    const double frames = stb_vorbis_stream_length_in_samples(vorbis);
    if (!Fits(info, frames)) {
        failed = done = true;
        return;
    }
    wav.resize(44);
    // Reserving the announced length up front keeps later steps from reallocating and copying a
    // large image.
    wav.reserve(44 + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * 2);
    std::memcpy(wav.data(), "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0", 22);
    wav[22] = static_cast<std::uint8_t>(channels);
    wav[23] = 0;
    Put32(wav, 24, static_cast<std::uint32_t>(rate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    Put32(wav, 28, static_cast<std::uint32_t>(rate * channels * 2));
    wav[32] = static_cast<std::uint8_t>(channels * 2);
    wav[33] = 0;
    wav[34] = 16;
    wav[35] = 0;
    std::memcpy(wav.data() + 36, "data", 4);
}

SteppedDecode::~SteppedDecode() {
    if (vorbis) stb_vorbis_close(vorbis);
}

bool SteppedDecode::Step(int frames) {
    if (done) return true;
    const std::size_t limit = 44 + static_cast<std::size_t>(kLongestSeconds * rate) * static_cast<std::size_t>(channels) * 2;
    short buffer[4096];
    // The buffer holds shorts, not frames: 4096 per call in mono, 2048 in stereo.
    const int perCall = static_cast<int>(sizeof buffer / sizeof buffer[0]) / channels;
    while (frames > 0) {
        const int want = frames < perCall ? frames : perCall;
        const int got = stb_vorbis_get_samples_short_interleaved(vorbis, channels, buffer, want * channels);
        // The end shows only when a call yields nothing, so a step that uses up its frames exactly
        // on the last sample still returns false and the next one finishes.
        if (got <= 0) {
            Finish();
            return true;
        }
        const std::size_t bytes = static_cast<std::size_t>(got) * static_cast<std::size_t>(channels) * 2;
        if (wav.size() + bytes > limit) {  // longer than its header said: not to be trusted
            failed = done = true;
            wav.clear();
            return true;
        }
        const std::size_t at = wav.size();
        wav.resize(at + bytes);
        std::memcpy(wav.data() + at, buffer, bytes);  // little-endian, as WAV wants
        frames -= got;
    }
    return false;
}

void SteppedDecode::Finish() {
    done = true;
    // Closed before ogg is released, because the decoder still points into it; the null keeps the
    // destructor from closing it twice.
    stb_vorbis_close(vorbis);
    vorbis = nullptr;
    ogg = {};
    if (wav.size() <= 44) {
        failed = true;
        wav.clear();
        return;
    }
    // The RIFF size leaves out its own tag and size field: 176400 bytes of samples give 176436
    // here and 176400 at offset 40.
    Put32(wav, 4, static_cast<std::uint32_t>(wav.size() - 8));
    Put32(wav, 40, static_cast<std::uint32_t>(wav.size() - 44));
}

std::span<const std::uint8_t> SteppedDecode::Wav() const {
    if (!done || failed) return {};
    return wav;
}

}  // namespace ts
