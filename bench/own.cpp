// A player's picture becoming a puzzle in the game: a 1024 x 1024 photo (JPEG) and a shipped drawing
// with transparency (PNG) cut into 40 pieces, the whole job (decode, prepare, the kept PNG, the cut,
// the model read back by the game's loader), beside the decode alone (the baseline: the least any
// such job must spend). Also the job as the game runs it, on a worker thread, the cut alone, and the
// PNG kept afterwards.
//
//   bench_own --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "own/OwnMaker.h"
#include "own/OwnPicture.h"
#include "platform/services/Jpeg.h"
#include "platform/services/OutsidePicture.h"

namespace {

using namespace ts;

// A photo-like picture: smooth colour, shapes, and a grain that JPEG and PNG both have to carry.
const std::vector<std::uint8_t>& PhotoJpeg() {
    static const std::vector<std::uint8_t> bytes = [] {
        RgbxImage image{1024, 1024, std::vector<std::uint8_t>(1024 * 1024 * 4)};
        std::uint32_t grain = 12345;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) {
                grain = grain * 1664525u + 1013904223u;
                const int n = static_cast<int>(grain >> 28) - 8;
                const double d = std::hypot(x - 512.0, y - 430.0);
                std::uint8_t* p = &image.rgbx[(static_cast<std::size_t>(y) * 1024 + x) * 4];
                const bool sun = d < 180;
                p[0] = static_cast<std::uint8_t>(std::clamp((sun ? 250 : 40 + x / 6) + n, 0, 255));
                p[1] = static_cast<std::uint8_t>(std::clamp((sun ? 210 : 90 + y / 8) + n, 0, 255));
                p[2] = static_cast<std::uint8_t>(std::clamp((sun ? 60 : 200 - y / 6) + n, 0, 255));
            }
        return EncodeJpeg(image, 90).value_or(std::vector<std::uint8_t>{});
    }();
    return bytes;
}

std::vector<std::uint8_t> ShippedPng(int puzzle) {
    std::ifstream in(std::string(TURNSHARD_ASSETS_DIR) + "/Textures/" + std::to_string(puzzle) + ".png",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::uint8_t>& Input(int which) {
    static const std::vector<std::uint8_t> drawing = ShippedPng(12);
    return which == 0 ? PhotoJpeg() : drawing;
}

const char* Label(int which) {
    return which == 0 ? "photo.jpg 1024x1024" : "Textures/12.png 1024x1024";
}

// Baseline: the file's bytes to RGBA pixels.
void DecodeOnly(benchmark::State& state) {
    const auto& bytes = Input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        OutsidePicture decoded = DecodeOutsidePicture(bytes);
        if (!decoded.picture) state.SkipWithError("the picture does not decode");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetLabel(Label(static_cast<int>(state.range(0))));
}

// Everything from the file's bytes to a puzzle ready to mount, on this thread.
void MakePuzzle40(benchmark::State& state) {
    const auto& bytes = Input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MadePuzzle made = MakeOwnPuzzle(bytes, 40, "bench");
        if (!made.Made()) state.SkipWithError(made.error.c_str());
        benchmark::DoNotOptimize(made);
    }
    state.SetLabel(Label(static_cast<int>(state.range(0))));
}

// The same as the game runs it: on a worker, the caller waiting for it (thread start included).
void MakePuzzle40OnWorker(benchmark::State& state) {
    const auto& bytes = Input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto job = OwnMakeJob::FromPicture(bytes, 40, "bench");
        job->Wait();
        MadePuzzle made = job->Take();
        if (!made.Made()) state.SkipWithError(made.error.c_str());
        benchmark::DoNotOptimize(made);
    }
    state.SetLabel(Label(static_cast<int>(state.range(0))));
}

// The cut and the model read back alone, from the prepared pixels.
void Cut40(benchmark::State& state) {
    OutsidePicture decoded = DecodeOutsidePicture(Input(static_cast<int>(state.range(0))));
    if (!decoded.picture) {
        state.SkipWithError("the picture does not decode");
        return;
    }
    const maker::Picture prepared = PrepareOwnPicture(*decoded.picture, decoded.opaque);
    for (auto _ : state) {
        TurnshardPuzzle file;
        file.pieces = 40;
        MadePuzzle made = CutPuzzle(file, prepared.rgba);
        benchmark::DoNotOptimize(made);
    }
    state.SetLabel(Label(static_cast<int>(state.range(0))));
}

// After the puzzle has opened: the PNG of its picture for the kept .turnshard file, on the worker.
void KeepPicture(benchmark::State& state) {
    const MadePuzzle made = MakeOwnPuzzle(Input(static_cast<int>(state.range(0))), 40, "bench");
    for (auto _ : state) {
        std::vector<std::uint8_t> png = KeepablePicture(made);
        benchmark::DoNotOptimize(png);
    }
    state.SetLabel(Label(static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(DecodeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MakePuzzle40)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MakePuzzle40OnWorker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Cut40)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(KeepPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
