// What a press on Share costs: composing the solved 1024 × 1024 picture on the style's background and
// encoding it as JPEG at quality 100 (budget: 1.3 times the encoding alone).
//
//   bench_services --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Baselines in the same run: TurboJPEG encoding the already composed picture, with its own buffer and a
// handle made once, from the same 4-byte pixels and from the same pixels packed as 3 bytes. The whole share
// (with the file written into a scratch cache folder and the hand-over to a recording share sheet) is shown
// for scale.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/SharePicture.h"
#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Texture.h"
#include "platform/services/RecordingServices.h"

namespace {

// The last puzzle: the largest picture content.
constexpr int kPuzzle = 59;
constexpr ts::Color kBackground{1, 1, 1, 1};

std::shared_ptr<ts::Texture> Picture() {
    ts::Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
    return ts::Resources::Shared().LoadTexture("Textures/" + std::to_string(kPuzzle));
}

// `rgbx`: the composed picture as it is; otherwise the same pixels as 3 bytes each.
void EncodeTurboJpegOnly(benchmark::State& state, bool rgbx) {
    const auto picture = Picture();
    if (!picture) return state.SkipWithError("no picture");
    const ts::RgbxImage composed = ts::ComposeSharePicture(*picture, kBackground);
    std::vector<std::uint8_t> rgb;
    for (std::size_t i = 0; i < composed.rgbx.size(); ++i)
        if (i % 4 != 3) rgb.push_back(composed.rgbx[i]);
    const unsigned char* pixels = rgbx ? composed.rgbx.data() : rgb.data();
    tjhandle encoder = tjInitCompress();
    for (auto _ : state) {
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
        if (tjCompress2(encoder, pixels, composed.width, 0, composed.height, rgbx ? TJPF_RGBX : TJPF_RGB,
                        &bytes, &size, TJSAMP_444, 100, 0) != 0)
            state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(bytes);
        tjFree(bytes);
    }
    tjDestroy(encoder);
}
BENCHMARK_CAPTURE(EncodeTurboJpegOnly, rgbx, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeTurboJpegOnly, rgb, false)->Unit(benchmark::kMillisecond);

void ComposeAndEncode(benchmark::State& state) {
    const auto picture = Picture();
    if (!picture) return state.SkipWithError("no picture");
    for (auto _ : state) {
        const ts::RgbxImage composed = ts::ComposeSharePicture(*picture, kBackground);
        auto jpeg = ts::EncodeJpeg(composed, 100);
        if (!jpeg) state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(jpeg);
    }
}
BENCHMARK(ComposeAndEncode)->Unit(benchmark::kMillisecond);

void ComposeOnly(benchmark::State& state) {
    const auto picture = Picture();
    if (!picture) return state.SkipWithError("no picture");
    for (auto _ : state) {
        ts::RgbxImage composed = ts::ComposeSharePicture(*picture, kBackground);
        benchmark::DoNotOptimize(composed.rgbx.data());
    }
}
BENCHMARK(ComposeOnly)->Unit(benchmark::kMillisecond);

void WholeShare(benchmark::State& state) {
    const auto picture = Picture();  // held, so every share finds it loaded
    if (!picture) return state.SkipWithError("no picture");
    const auto folder = std::filesystem::temp_directory_path() / "turnshard-bench-services";
    std::filesystem::create_directories(folder);
    auto services = ts::RecordingServices::Install(folder);
    for (auto _ : state) {
        state.PauseTiming();
        services.share.shares.clear();
        state.ResumeTiming();
        if (!ts::SharePuzzlePicture(kPuzzle, kBackground, kBackground).shared)
            state.SkipWithError("not shared");
    }
    std::filesystem::remove_all(folder);
    ts::Singletons::ResetAll();
}
BENCHMARK(WholeShare)->Unit(benchmark::kMillisecond);

}  // namespace
