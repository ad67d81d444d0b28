// The protected preferences on the real SQLite store in a temporary folder. Baselines in the same run:
// the raw store's get and set of a name and value of the stored sizes (32 and 12 characters); the ratio
// GetInt / RawGet is the cost of our names and ciphers. Targets: GetInt under 10 us and within 2x RawGet,
// SetInt under 50 us, LoadGame(1000) with 1000 stored puzzles under 10 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Shared.h"
#include "platform/store/PreferencePlatform.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace {

using namespace ts;

// One store for the whole run, removed at exit.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "turnshard-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        PreferencePlatform::InstallUserStore(folder, std::string("bench-device"));
        SPlayerPrefs::SetInt("Style", 1);
        PreferencePlatform::Store().SetText("0123456789abcdef0123456789abcdef", "rLkqfyhRf/8=");
        for (int n = 0; n < 1000; ++n) SPlayerPrefs::SetInt(SaveKeys::Puzzle(n), 1);
    }
    ~BenchStore() {
        Singletons::ResetAll();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

private:
    std::filesystem::path folder;
};

void Prepare() {
    static BenchStore store;
}

void RawGet(benchmark::State& state) {
    Prepare();
    PreferenceStore& store = PreferencePlatform::Store();
    for (auto _ : state) benchmark::DoNotOptimize(store.GetText("0123456789abcdef0123456789abcdef"));
}
BENCHMARK(RawGet);

void GetInt(benchmark::State& state) {
    Prepare();
    for (auto _ : state) benchmark::DoNotOptimize(SPlayerPrefs::GetInt("Style", 0));
}
BENCHMARK(GetInt);

void GetIntMissing(benchmark::State& state) {
    Prepare();
    for (auto _ : state) benchmark::DoNotOptimize(SPlayerPrefs::GetInt("NeverWritten", 0));
}
BENCHMARK(GetIntMissing);

void RawSet(benchmark::State& state) {
    Prepare();
    PreferenceStore& store = PreferencePlatform::Store();
    for (auto _ : state) store.SetText("0123456789abcdef0123456789abcdef", "rLkqfyhRf/8=");
}
BENCHMARK(RawSet);

void SetInt(benchmark::State& state) {
    Prepare();
    for (auto _ : state) SPlayerPrefs::SetInt("Style", 1);
}
BENCHMARK(SetInt);

void LoadGame1000(benchmark::State& state) {
    Prepare();
    SavedGame& game = SavedGame::Shared();
    for (auto _ : state) {
        game.LoadGame(1000);
        benchmark::DoNotOptimize(game.GetCountCompletePuzzle());
    }
    if (game.GetCountCompletePuzzle() != 1000) state.SkipWithError("the stored puzzles did not read back");
}
BENCHMARK(LoadGame1000)->Unit(benchmark::kMillisecond);

}  // namespace
