// The hint silhouette of a 1024 × 1024 puzzle picture, built in the frame that opens the puzzle,
// against a plain memcpy of the same 4 MiB of pixels in the same run: the silhouette must take at most
// twice the copy's time. The silhouette's time includes making its new texture (EmptyTexture alone).
// PerPixelRule is the rule written pixel by pixel with GetPixel and SetPixel, for scale.
//
//   bench_flow --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "flow/HintController.h"
#include "platform/graphics/Texture.h"

namespace {

using namespace ts;

constexpr int kSide = 1024;
constexpr Color kHintColor{0.2f, 0.4f, 0.6f, 0.5f};

// A picture shaped like the puzzles': an opaque disc with a soft edge on a transparent ground.
Texture Picture() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - kSide / 2, dy = y - kSide / 2;
            const int d2 = dx * dx + dy * dy;
            const int edge = (kSide / 2 - 8) * (kSide / 2 - 8);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] =
                d2 < edge ? 255 : static_cast<std::uint8_t>(d2 < edge + 16 * kSide ? (x * 7 + y) & 0xff : 0);
        }
    }
    return Texture(kSide, kSide, std::move(rgba));
}

void MemcpyBaseline(benchmark::State& state) {
    const Texture picture = Picture();
    std::vector<std::uint8_t> copy(picture.Pixels().size());
    for (auto _ : state) {
        std::memcpy(copy.data(), picture.Pixels().data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copy.size()));
}
BENCHMARK(MemcpyBaseline)->Unit(benchmark::kMicrosecond);

void HintSilhouette(benchmark::State& state) {
    const Texture picture = Picture();
    for (auto _ : state) {
        auto silhouette = HintController::Silhouette(kSide, kSide, picture.Pixels(), kHintColor);
        benchmark::DoNotOptimize(silhouette->Pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.Pixels().size()));
}
BENCHMARK(HintSilhouette)->Unit(benchmark::kMicrosecond);

// The part of HintSilhouette that is the new texture alone: a Texture starts as transparent black, so
// making one writes its 4 MiB once before the silhouette is painted into it.
void EmptyTexture(benchmark::State& state) {
    for (auto _ : state) {
        auto texture = std::make_shared<Texture>(kSide, kSide);
        benchmark::DoNotOptimize(texture->Pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(EmptyTexture)->Unit(benchmark::kMicrosecond);

void PerPixelRule(benchmark::State& state) {
    const Texture picture = Picture();
    for (auto _ : state) {
        Texture made(kSide, kSide);
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y)
                made.SetPixel(x, y, picture.GetPixel(x, y).a > 0.65f ? kHintColor : Color{0, 0, 0, 0});
        benchmark::DoNotOptimize(made.Pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.Pixels().size()));
}
BENCHMARK(PerPixelRule)->Unit(benchmark::kMicrosecond);

}  // namespace
