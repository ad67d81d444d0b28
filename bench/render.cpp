// CPU cost of submitting one puzzle frame to the renderer: a body of 120 pieces whose matrices all
// change, plus 50 sprites, against an empty frame in the same run. GPU work (Mesa's software
// rasteriser here) is waited for outside the timed part; PuzzleFrameWithFinish shows it included.
// The drawn benchmarks time a fixed number of frames (GpuBench.h), so that each ends in seconds.
//
// Uploading a 1024 × 1024 picture and drawing it once, the GPU's work included: UploadBare (one
// level, the baseline), UploadDriverMipmaps (the driver's glGenerateMipmap, as pictures went up
// before), UploadProcessorMipmaps (BuildMipChain here, then every level uploaded) and
// UploadShippedMipmaps (the chain made already, as the decode worker makes it).
//
//   bench_render --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <glm/ext/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "GpuBench.h"
#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/graphics/Texture.h"
#include "platform/render/Renderer.h"

namespace {

using namespace ts;

struct Scene {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Renderer> renderer;
    GpuTexture picture;
    MeshGroup body;
    RenderCamera camera;
    glm::ivec2 size{0};
};

Scene* Shared() {
    static Scene* scene = [] {
        auto* s = new Scene();
        bench::KeepDefaultSignals();
        std::string error;
        s->window = SdlWindow::Open({.vsync = false, .offscreen = true}, &error);
        if (!s->window) {
            std::fprintf(stderr, "no GL context: %s\n", error.c_str());
            return s;
        }
        s->renderer = Renderer::Create(&error);
        s->size = s->window->DrawableSize();
        std::vector<std::uint8_t> pixels(512 * 512 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
        s->picture = GpuTexture::Create(TextureFormat::Rgba, 512, 512, pixels);
        MeshGroupData data;
        for (int i = 0; i < 120; ++i) {
            const float u = float(i % 10) / 10.0f;
            const float v = float(i / 10) / 12.0f;
            const MeshVertex corners[] = {{{-0.2f, -0.2f, 0}, {u, v + 1 / 12.0f}},
                                          {{0.2f, -0.2f, 0}, {u + 0.1f, v + 1 / 12.0f}},
                                          {{0.2f, 0.2f, 0}, {u + 0.1f, v}},
                                          {{-0.2f, 0.2f, 0}, {u, v}}};
            const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
            data.AddPiece(corners, indices);
        }
        s->body = MeshGroup::Create(data);
        s->camera = RenderCamera::Perspective(
            {.position = {0, 0, -10}, .aspect = float(s->size.x) / float(s->size.y)}, {0.1f, 0.1f, 0.1f, 1});
        return s;
    }();
    return scene;
}

void UpdateMatrices(Scene& s, int frame) {
    const glm::vec3 up(0, 1, 0);
    for (std::size_t i = 0; i < 120; ++i) {
        const glm::vec3 at(-1.8f + 0.4f * float(i % 10), 2.4f - 0.4f * float(i / 10), 0.0f);
        s.body.SetPieceMatrix(
            i, glm::rotate(glm::translate(glm::mat4(1), at), 0.01f * float(frame + int(i)), up));
    }
}

void SubmitSprites(Scene& s) {
    for (int k = 0; k < 50; ++k) {
        // Mostly plain-colour UI, every fifth a picture thumbnail: 20 draw calls.
        const GpuTexture* texture = k % 5 == 0 ? &s.picture : nullptr;
        s.renderer->DrawSprite(texture, UiRect{float(k % 10) * 50.0f, float(k / 10) * 50.0f, 40, 40}, {},
                               {1, 1, 1, 0.9f});
    }
}

void SubmitPuzzleFrame(Scene& s, int frame) {
    s.renderer->BeginFrame(s.size, s.camera);
    UpdateMatrices(s, frame);
    s.renderer->DrawMeshGroup(s.body, {.texture = &s.picture});
    SubmitSprites(s);
    s.renderer->EndFrame();
}

// `draws`: the submission draws, so the rasteriser has work to finish after it.
template <class Submit>
void Timed(benchmark::State& state, Submit submit, bool draws = true) {
    Scene& s = *Shared();
    if (!s.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        submit(s, frame++);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (draws) s.renderer->Finish();  // not timed: the rasteriser's work
    }
}

void EmptyFrame(benchmark::State& state) {
    Timed(state, [](Scene& s, int) {
        s.renderer->BeginFrame(s.size, s.camera);
        s.renderer->EndFrame();
    });
}

void PuzzleFrame(benchmark::State& state) {
    Timed(state, SubmitPuzzleFrame);
    state.counters["draw_calls"] = Shared()->renderer ? Shared()->renderer->LastFrameStats().drawCalls : 0;
}

// The parts of PuzzleFrame on their own.
void MatricesOnly(benchmark::State& state) {
    Timed(
        state, [](Scene& s, int frame) { UpdateMatrices(s, frame); }, false);
}

void BodyFrame(benchmark::State& state) {
    Timed(state, [](Scene& s, int frame) {
        s.renderer->BeginFrame(s.size, s.camera);
        UpdateMatrices(s, frame);
        s.renderer->DrawMeshGroup(s.body, {.texture = &s.picture});
        s.renderer->EndFrame();
    });
}

// The body drawn again without changes: no matrix upload.
void StillBodyFrame(benchmark::State& state) {
    Timed(state, [](Scene& s, int) {
        s.renderer->BeginFrame(s.size, s.camera);
        s.renderer->DrawMeshGroup(s.body, {.texture = &s.picture});
        s.renderer->EndFrame();
    });
}

void SpritesFrame(benchmark::State& state) {
    Timed(state, [](Scene& s, int) {
        s.renderer->BeginFrame(s.size, s.camera);
        SubmitSprites(s);
        s.renderer->EndFrame();
    });
}

void PuzzleFrameWithFinish(benchmark::State& state) {
    Timed(state, [](Scene& s, int frame) {
        SubmitPuzzleFrame(s, frame);
        s.renderer->Finish();
    });
}

// A picture with soft, partly transparent content, as the puzzle pictures are.
const std::vector<std::uint8_t>& BigPicture() {
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> p(1024 * 1024 * 4);
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] = static_cast<std::uint8_t>(i % 4 == 3 ? ((i / 4) % 1024 < 900 ? 255 : 0) : i * 13 / 7);
        return p;
    }();
    return pixels;
}

template <class Upload>
void TimedUpload(benchmark::State& state, Upload upload) {
    Scene& s = *Shared();
    if (!s.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto& pixels = BigPicture();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const GpuTexture texture = upload(pixels);
        s.renderer->BeginFrame(s.size, s.camera);
        s.renderer->DrawSprite(&texture, UiRect{0, 0, 200, 200}, {}, {1, 1, 1, 1});
        s.renderer->EndFrame();
        s.renderer->Finish();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void UploadBare(benchmark::State& state) {
    TimedUpload(state, [](const std::vector<std::uint8_t>& pixels) {
        return GpuTexture::Create(TextureFormat::Rgba, 1024, 1024, pixels);
    });
}

// Storage for the whole chain, then level 0 again and the driver's glGenerateMipmap (Update's path
// for a mipmapped texture): a little more than the old upload, by the smaller levels' upload.
void UploadDriverMipmaps(benchmark::State& state) {
    static const std::vector<TextureLevel> chain = BuildMipChain(1024, 1024, BigPicture());
    TimedUpload(state, [](const std::vector<std::uint8_t>& pixels) {
        GpuTexture texture =
            GpuTexture::Create(TextureFormat::Rgba, 1024, 1024, pixels, {TextureFilter::LinearMipmaps}, chain);
        texture.Update(0, 0, 1024, 1024, pixels);
        return texture;
    });
}

void UploadProcessorMipmaps(benchmark::State& state) {
    TimedUpload(state, [](const std::vector<std::uint8_t>& pixels) {
        return GpuTexture::Create(TextureFormat::Rgba, 1024, 1024, pixels, {TextureFilter::LinearMipmaps});
    });
}

void UploadShippedMipmaps(benchmark::State& state) {
    static const std::vector<TextureLevel> chain = BuildMipChain(1024, 1024, BigPicture());
    TimedUpload(state, [](const std::vector<std::uint8_t>& pixels) {
        return GpuTexture::Create(TextureFormat::Rgba, 1024, 1024, pixels, {TextureFilter::LinearMipmaps}, chain);
    });
}

// The processor's part alone: the chain of a 1024 × 1024 picture.
void MipChainOnly(benchmark::State& state) {
    const auto& pixels = BigPicture();
    for (auto _ : state) benchmark::DoNotOptimize(BuildMipChain(1024, 1024, pixels));
}

BENCHMARK(UploadBare)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(UploadDriverMipmaps)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(UploadProcessorMipmaps)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(UploadShippedMipmaps)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyFrame)->UseManualTime()->Iterations(bench::kDrawnFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(PuzzleFrame)->UseManualTime()->Iterations(bench::kDrawnFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(MatricesOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BodyFrame)->UseManualTime()->Iterations(bench::kDrawnFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(StillBodyFrame)->UseManualTime()->Iterations(bench::kDrawnFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpritesFrame)->UseManualTime()->Iterations(bench::kDrawnFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(PuzzleFrameWithFinish)
    ->UseManualTime()
    ->Iterations(bench::kDrawnFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
