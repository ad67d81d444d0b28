// Time to cut one shipped 1024 x 1024 picture into a 120-piece puzzle, beside the time to decode that
// picture alone (the baseline: the least any cut must spend).
//
//   bench_maker --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "puzzlemaker/GlbWriter.h"
#include "puzzlemaker/Picture.h"
#include "puzzlemaker/PuzzleMaker.h"

namespace {

using namespace ts::maker;

std::vector<std::uint8_t> PictureBytes(int puzzle) {
    std::ifstream in(std::string(TURNSHARD_ASSETS_DIR) + "/Textures/" + std::to_string(puzzle) + ".png",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Baseline: PNG bytes in memory to RGBA pixels.
void DecodeOnly(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = PictureBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PictureLoad load = ts::maker::DecodePicture(bytes, "bench");
        if (!load.picture) state.SkipWithError("picture missing: run from a tree with assets/Textures");
        benchmark::DoNotOptimize(load);
    }
}

// The whole job for one picture, as the batch does it minus the file writes: decode, cut, encode.
void DecodeCutAndEncode120(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = PictureBytes(static_cast<int>(state.range(0)));
    const PuzzleMaker maker({.pieces = 120});
    for (auto _ : state) {
        PictureLoad load = ts::maker::DecodePicture(bytes, "bench");
        if (!load.picture) {
            state.SkipWithError("picture missing: run from a tree with assets/Textures");
            break;
        }
        const PuzzleMake made = maker.Make(*load.picture, "bench");
        std::vector<std::uint8_t> glb = EncodeGlb(*made.model);
        benchmark::DoNotOptimize(glb);
    }
}

// The cut alone, from pixels already decoded.
void Cut120(benchmark::State& state) {
    const PictureLoad load =
        ts::maker::DecodePicture(PictureBytes(static_cast<int>(state.range(0))), "bench");
    if (!load.picture) {
        state.SkipWithError("picture missing: run from a tree with assets/Textures");
        return;
    }
    const PuzzleMaker maker({.pieces = 120});
    for (auto _ : state) {
        PuzzleMake made = maker.Make(*load.picture, "bench");
        benchmark::DoNotOptimize(made);
    }
}

// Puzzle 59 (bicycle: thin parts) and puzzle 22 (star: one large filled shape).
BENCHMARK(DecodeOnly)->Arg(59)->Arg(22)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeCutAndEncode120)->Arg(59)->Arg(22)->Unit(benchmark::kMillisecond);
BENCHMARK(Cut120)->Arg(59)->Arg(22)->Unit(benchmark::kMillisecond);

}  // namespace
