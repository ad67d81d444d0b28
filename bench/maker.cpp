// Time to cut one shipped 1024 x 1024 picture into a 120-piece puzzle, beside the time to decode that
// picture alone (the baseline: the least any cut must spend).
//
// And how the cut grows with the pieces: the same pictures cut into 400, 1,000, 2,000 and 4,000
// pieces, beside the same cuts by the reference search that looks at every seed for every question
// (the maker's search before the seed grid: the same models, in time that grows with the square of
// the pieces). After the table the program prints to stderr, from the medians (or the single runs
// without repetitions), how many times the 4,000-piece cut takes the time of the 400-piece one.
//
//   bench_maker --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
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

// The cut alone into state.range(1) pieces, from pixels already decoded.
void CutPieces(benchmark::State& state, bool searchEverySeed) {
    const PictureLoad load =
        ts::maker::DecodePicture(PictureBytes(static_cast<int>(state.range(0))), "bench");
    if (!load.picture) {
        state.SkipWithError("picture missing: run from a tree with assets/Textures");
        return;
    }
    const PuzzleMaker maker({.pieces = static_cast<int>(state.range(1)), .searchEverySeed = searchEverySeed});
    for (auto _ : state) {
        PuzzleMake made = maker.Make(*load.picture, "bench");
        benchmark::DoNotOptimize(made);
    }
}

// Puzzle 59 (bicycle: thin parts) and puzzle 22 (star: one large filled shape).
BENCHMARK(DecodeOnly)->Arg(59)->Arg(22)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeCutAndEncode120)->Arg(59)->Arg(22)->Unit(benchmark::kMillisecond);
BENCHMARK(Cut120)->Arg(59)->Arg(22)->Unit(benchmark::kMillisecond);

constexpr std::int64_t kFewestPieces = 400;
constexpr std::int64_t kMostPieces = 4000;
BENCHMARK_CAPTURE(CutPieces, grid, false)
    ->ArgNames({"picture", "pieces"})
    ->ArgsProduct({{59, 22}, {kFewestPieces, 1000, 2000, kMostPieces}})
    ->Unit(benchmark::kMillisecond);
// The baseline, on the bicycle only: its 4,000-piece cut alone takes about two seconds.
BENCHMARK_CAPTURE(CutPieces, every_seed, true)
    ->ArgNames({"picture", "pieces"})
    ->ArgsProduct({{59}, {kFewestPieces, 1000, 2000, kMostPieces}})
    ->Unit(benchmark::kMillisecond);

// Shows the table as the library would, and keeps the CutPieces times for the growth lines at the end.
class GrowthReporter : public benchmark::BenchmarkReporter {
public:
    explicit GrowthReporter(benchmark::BenchmarkReporter* table) : table(table) {}

    bool ReportContext(const Context& context) override { return table->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        table->ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (run.error_occurred || !(median || single)) continue;
            // "CutPieces/grid", "picture:59/pieces:400"
            const std::string& name = run.run_name.function_name;
            const std::string& args = run.run_name.args;
            const std::size_t split = args.find("/pieces:");
            if (name.rfind("CutPieces/", 0) != 0 || split == std::string::npos) continue;
            times[name + "/" + args.substr(0, split)][std::stoll(args.substr(split + 8))] =
                run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        table->Finalize();
        for (const auto& [name, byPieces] : times) {
            const auto fewest = byPieces.find(kFewestPieces), most = byPieces.find(kMostPieces);
            if (fewest == byPieces.end() || most == byPieces.end() || fewest->second <= 0) continue;
            std::fprintf(stderr, "%s: %lld pieces take %.1f times the time of %lld (%.2f ms and %.2f ms)\n",
                         name.c_str(), static_cast<long long>(kMostPieces), most->second / fewest->second,
                         static_cast<long long>(kFewestPieces), most->second, fewest->second);
        }
    }

private:
    benchmark::BenchmarkReporter* table;                          // the library's own, which it keeps
    std::map<std::string, std::map<std::int64_t, double>> times;  // milliseconds by pieces, by name
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GrowthReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
