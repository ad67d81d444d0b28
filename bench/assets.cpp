// What opening a puzzle costs the asset layer: decoding the 1024 × 1024 picture, parsing the
// 120-piece model, and both together with the body's objects made, as CreatePuzzleObject does them
// (budget: 30 ms).
//
//   bench_assets --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Baselines in the same run: libspng, the other PNG decoder Debian offers, against stb (which the
// game uses); tinygltf's parse alone against our model loading, which adds the bounds checks and
// the conversion to meshes.
#include <benchmark/benchmark.h>
#include <spng.h>
#include <tiny_gltf.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/assets/ModelTemplate.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Texture.h"

namespace {

// The last puzzle: the largest picture content and 120 pieces.
constexpr int kPuzzle = 59;

std::vector<std::uint8_t> Bytes(const std::string& relative) {
    std::ifstream in(std::filesystem::path(TURNSHARD_ASSETS_DIR) / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kPicture = "Textures/" + std::to_string(kPuzzle) + ".png";
const std::string kModel = "Objects/" + std::to_string(kPuzzle) + ".glb";

void DecodePngStb(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = Bytes(kPicture);
    for (auto _ : state) {
        auto picture = ts::DecodePicture(bytes);
        if (!picture || picture->width != 1024) {
            state.SkipWithError("no 1024 x 1024 picture: run from a tree with assets/Textures");
            break;
        }
        benchmark::DoNotOptimize(picture->rgba.data());
    }
}

// The share of the decode that colours the transparent pixels along the picture's edges (it runs
// inside DecodePicture, so DecodePngStb includes it).
void BleedEdgeColours(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = Bytes(kPicture);
    const auto decoded = ts::DecodePicture(bytes);
    if (!decoded) {
        state.SkipWithError("no picture: run from a tree with assets/Textures");
        return;
    }
    // The file's own pixels, black where transparent, as the decoder hands them to the bleeding.
    ts::DecodedPicture raw = *decoded;
    for (std::size_t i = 0; i < raw.rgba.size(); i += 4)
        if (raw.rgba[i + 3] == 0) raw.rgba[i] = raw.rgba[i + 1] = raw.rgba[i + 2] = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ts::DecodedPicture picture = raw;
        state.ResumeTiming();
        ts::BleedEdgeColours(picture);
        benchmark::DoNotOptimize(picture.rgba.data());
    }
}

void DecodePngSpng(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = Bytes(kPicture);
    for (auto _ : state) {
        spng_ctx* context = spng_ctx_new(0);
        std::size_t size = 0;
        std::vector<std::uint8_t> rgba;
        const bool ok =
            spng_set_png_buffer(context, bytes.data(), bytes.size()) == 0 &&
            spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size) == 0 &&
            (rgba.resize(size), spng_decode_image(context, rgba.data(), size, SPNG_FMT_RGBA8, 0) == 0);
        spng_ctx_free(context);
        if (!ok || size != 1024u * 1024u * 4u) {
            state.SkipWithError("no 1024 x 1024 picture: run from a tree with assets/Textures");
            break;
        }
        benchmark::DoNotOptimize(rgba.data());
    }
}

void ParseGlbTinygltfOnly(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = Bytes(kModel);
    for (auto _ : state) {
        tinygltf::TinyGLTF loader;
        tinygltf::Model model;
        std::string error, warning;
        if (!loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                         static_cast<unsigned>(bytes.size()))) {
            state.SkipWithError("no model: run from a tree with assets/Objects");
            break;
        }
        benchmark::DoNotOptimize(model.nodes.data());
    }
}

void LoadModelTemplate(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = Bytes(kModel);
    for (auto _ : state) {
        auto model = ts::ModelTemplate::FromGlb(bytes, kModel);
        if (!model || model->Nodes().size() != 121) {
            state.SkipWithError("no 120-piece model: run from a tree with assets/Objects");
            break;
        }
        benchmark::DoNotOptimize(model.get());
    }
}

// Files read, model parsed, picture decoded into a Texture and the body's 121 objects made: every
// load misses the cache, as when a puzzle opens for the first time.
void OpenPuzzleUncached(benchmark::State& state) {
    const std::string number = std::to_string(kPuzzle);
    for (auto _ : state) {
        ts::Resources resources;
        ts::Scene scene;
        const auto model = resources.LoadTemplate("Objects/" + number);
        const auto texture = resources.LoadTexture("Textures/" + number);
        if (!model || !texture) {
            state.SkipWithError("puzzle missing: run from a tree with assets/");
            break;
        }
        ts::SceneObject& body = model->Instantiate(scene);
        benchmark::DoNotOptimize(&body);
        benchmark::DoNotOptimize(texture->Pixels().data());
    }
}

}  // namespace

BENCHMARK(DecodePngStb)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodePngSpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BleedEdgeColours)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseGlbTinygltfOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadModelTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPuzzleUncached)->Unit(benchmark::kMillisecond);
