// What a hostile model file costs to load: a few hundred kilobytes whose primitives all share one
// accessor of 9,999 vertices ask for that many vertices per primitive. The loader reads the
// accessor once, copies it per primitive, and refuses the model once its meshes pass a million
// vertices, so the time grows with the file, never with the square of the primitives.
//
//   bench_models --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// The argument is the number of primitives: 100 make 999,900 vertices and load; more are refused.
// Baseline in the same run: tinygltf's parse alone of the same bytes.
#include <benchmark/benchmark.h>
#include <tiny_gltf.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/assets/ModelTemplate.h"

namespace {

constexpr std::uint32_t kVertices = 9'999;  // a whole number of triangles

// A .glb: a root with one piece whose mesh has `primitives` primitives, all of them the same
// accessors of positions and texture coordinates (no index list).
std::vector<std::uint8_t> SharedAccessorGlb(int primitives) {
    const std::uint32_t positionBytes = kVertices * 12;
    const std::uint32_t binary = kVertices * 20;
    std::string json =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
        R"("nodes":[{"name":"Body","children":[1]},{"name":"Piece","mesh":0}],"meshes":[{"primitives":[)";
    for (int i = 0; i < primitives; ++i)
        json += std::string(i > 0 ? "," : "") + R"({"attributes":{"POSITION":0,"TEXCOORD_0":1}})";
    json += R"(]}],"accessors":[)";
    json += R"({"bufferView":0,"componentType":5126,"count":)" + std::to_string(kVertices) +
            R"(,"type":"VEC3"},)";
    json += R"({"bufferView":1,"componentType":5126,"count":)" + std::to_string(kVertices) +
            R"(,"type":"VEC2"}],)";
    json += R"("bufferViews":[{"buffer":0,"byteLength":)" + std::to_string(positionBytes) + "},";
    json += R"({"buffer":0,"byteOffset":)" + std::to_string(positionBytes) + R"(,"byteLength":)" +
            std::to_string(binary - positionBytes) + "}],";
    json += R"("buffers":[{"byteLength":)" + std::to_string(binary) + "}]}";
    while (json.size() % 4 != 0) json += ' ';

    std::vector<std::uint8_t> glb;
    const auto word = [&glb](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) glb.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto jsonBytes = static_cast<std::uint32_t>(json.size());
    word(0x46546C67);  // "glTF"
    word(2);
    word(12 + 8 + jsonBytes + 8 + binary);
    word(jsonBytes);
    word(0x4E4F534A);  // "JSON"
    glb.insert(glb.end(), json.begin(), json.end());
    word(binary);
    word(0x004E4942);  // "BIN"
    for (std::uint32_t i = 0; i < kVertices; ++i) {
        const float position[3] = {static_cast<float>(i % 97), static_cast<float>(i % 89), 0};
        const auto* raw = reinterpret_cast<const std::uint8_t*>(position);
        glb.insert(glb.end(), raw, raw + sizeof position);
    }
    glb.resize(glb.size() + kVertices * 8, 0);  // texture coordinates, all (0, 0)
    return glb;
}

void ParseTinygltfOnly(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = SharedAccessorGlb(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tinygltf::TinyGLTF loader;
        tinygltf::Model model;
        std::string error, warning;
        if (!loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                         static_cast<unsigned>(bytes.size()))) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(model.meshes.data());
    }
    state.counters["file_kB"] = static_cast<double>(bytes.size()) / 1000;
}

void LoadModelTemplate(benchmark::State& state) {
    const int primitives = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> bytes = SharedAccessorGlb(primitives);
    const bool fits = static_cast<std::uint64_t>(primitives) * kVertices <= 1'000'000;
    for (auto _ : state) {
        auto model = ts::ModelTemplate::FromGlb(bytes, "hostile");
        if ((model != nullptr) != fits) {
            state.SkipWithError(fits ? "a model within the limit was refused"
                                     : "a model past the limit loaded");
            break;
        }
        benchmark::DoNotOptimize(model.get());
    }
    state.counters["file_kB"] = static_cast<double>(bytes.size()) / 1000;
}

}  // namespace

BENCHMARK(ParseTinygltfOnly)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadModelTemplate)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
