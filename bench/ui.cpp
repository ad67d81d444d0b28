// CPU cost of the UI's late pass (scroll movement, layout of every element, draw-list build) for the
// picture menu's shape: a full-screen scroll view under a mask whose content holds 1,000 picture tiles
// in two columns, about 12 of them on screen. Measured against the same view holding only 12 tiles, in
// the same run. "Scrolling" frames move the content every frame (a drag); "Still" frames change
// nothing. Each case reports the allocations per frame after warm-up (allocs_per_frame), which must
// be 0. MenuTiles4000Objects gives every tile the menu's three child pictures (lock, question mark,
// picture) as well.
//
//   bench_ui --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Texture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "support/AllocationCounter.h"


namespace {

using namespace ts;

constexpr float kTile = 400;
constexpr float kPitch = 450;

RectTransform& Element(Scene& scene, SceneObject& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    auto& rect = scene.CreateObject("Element", &parent).AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

struct Menu {
    Scene scene;
    Canvas* canvas = nullptr;
    RectTransform* content = nullptr;

    Menu(int tiles, bool childPictures) {
        InputOf(scene).SetScreen(1080, 1920, 420);
        scene.CreateObject("Camera").AddComponent<Camera>();
        SceneObject& root = scene.CreateObject("Canvas");
        canvas = &root.AddComponent<Canvas>();
        auto& view = scene.CreateObject("Scroll", &root).AddComponent<RectTransform>();
        view.SetAnchors({0, 0}, {1, 1});
        view.SetSizeDelta({0, 0});
        view.Object().AddComponent<Image>();
        view.Object().AddComponent<RectMask>();
        auto& scroll = view.Object().AddComponent<ScrollRect>();
        content = &scene.CreateObject("Content", &view.Object()).AddComponent<RectTransform>();
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, kPitch * static_cast<float>(tiles / 2 + 1)});
        scroll.content = content;
        auto picture = Sprite::Whole(std::make_shared<Texture>(64, 64));
        for (int i = 0; i < tiles; ++i) {
            const float x = i % 2 == 0 ? -250.0f : 250.0f;
            const float y = -50 - kPitch * static_cast<float>(i / 2);
            RectTransform& tile =
                Element(scene, content->Object(), {0.5f, 1}, {0.5f, 1}, {x, y}, {kTile, kTile});
            tile.Object().AddComponent<Image>();
            tile.Object().AddComponent<Button>();
            if (!childPictures) continue;
            for (int k = 0; k < 3; ++k) {
                RectTransform& child =
                    Element(scene, tile.Object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
                Image& image = child.Object().AddComponent<Image>();
                image.sprite = picture;
                if (k != 2) child.Object().SetActive(false);  // one of lock, question mark, picture shows
            }
        }
        scene.RunFrame(1.0f / 60);
    }
    ~Menu() { Singletons::ResetAll(); }
};

void Run(benchmark::State& state, int tiles, bool childPictures, bool scrolling) {
    Menu menu(tiles, childPictures);
    float y = 100;
    const auto frame = [&] {
        if (scrolling) {
            y = y > 1500 ? 100 : y + 7;  // stays within the shortest content
            menu.content->SetAnchoredPosition({0, y});
        }
        menu.canvas->BuildFrame(1.0f / 60);
    };
    for (int i = 0; i < 30; ++i) frame();  // warm-up: buffers reach their size
    const long before = ts::test::AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(menu.canvas->GetDrawList().Quads().data());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(ts::test::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["quads"] = static_cast<double>(menu.canvas->GetDrawList().Quads().size());
}

void Scrolling12Tiles(benchmark::State& state) {
    Run(state, 12, false, true);
}
void Scrolling1000Tiles(benchmark::State& state) {
    Run(state, 1000, false, true);
}
void Still12Tiles(benchmark::State& state) {
    Run(state, 12, false, false);
}
void Still1000Tiles(benchmark::State& state) {
    Run(state, 1000, false, false);
}
void MenuTiles4000ObjectsScrolling(benchmark::State& state) {
    Run(state, 1000, true, true);
}

BENCHMARK(Scrolling12Tiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scrolling1000Tiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(Still12Tiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(Still1000Tiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(MenuTiles4000ObjectsScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace
