// The soundtrack's decode: one slice of the stepped decode (what a frame pays while the soundtrack
// decodes), the load of the finished WAV image into the mixer (the one frame that pays more), and,
// as the baseline, the decode at once that a frame paid before the decode was stepped. Where the mixer
// streams it (the desktop), the soundtrack's one cost in a frame is opening its stream.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SteppedDecode.h"

namespace {

const std::string kMusic = std::string(TURNSHARD_ASSETS_DIR) + "/Audio/music.ogg";

std::vector<std::uint8_t> MusicBytes() {
    std::ifstream in(kMusic, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::unique_ptr<ts::AudioDevice> DummyDevice() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return ts::AudioDevice::Open();
}

// One frame's slice, over the whole soundtrack: the time per iteration is one frame's share.
void BM_SteppedDecodeSlice(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = MusicBytes();
    auto decode = std::make_unique<ts::SteppedDecode>(bytes);
    for (auto _ : state) {
        if (decode->Step(ts::AudioSystem::kFramesPerStep)) {
            state.PauseTiming();
            decode = std::make_unique<ts::SteppedDecode>(bytes);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SteppedDecodeSlice)->Unit(benchmark::kMillisecond);

// The last step: the decoded WAV image into the mixer.
void BM_LoadDecodedWav(benchmark::State& state) {
    auto device = DummyDevice();
    ts::SteppedDecode decode(MusicBytes());
    while (!decode.Step(1 << 30)) {
    }
    for (auto _ : state) benchmark::DoNotOptimize(device->LoadClip(decode.Wav(), "music"));
}
BENCHMARK(BM_LoadDecodedWav)->Unit(benchmark::kMillisecond);

// Baseline: the whole soundtrack decoded in one go by the mixer.
void BM_DecodeAtOnce(benchmark::State& state) {
    auto device = DummyDevice();
    for (auto _ : state) benchmark::DoNotOptimize(device->LoadClip(kMusic));
}
BENCHMARK(BM_DecodeAtOnce)->Unit(benchmark::kMillisecond);

// The stream opened from the file's bytes (checked, then its headers read), all a frame pays for a
// soundtrack that is streamed; the bytes' copy is made outside the timing.
void BM_OpenStream(benchmark::State& state) {
    auto device = DummyDevice();
    const std::vector<std::uint8_t> bytes = MusicBytes();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint8_t> copy = bytes;
        state.ResumeTiming();
        auto clip = device->StreamClip(std::move(copy), "music");
        if (!clip) state.SkipWithError("the mixer does not stream");
        benchmark::DoNotOptimize(clip);
        state.PauseTiming();
        clip.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStream)->Unit(benchmark::kMillisecond);

}  // namespace
