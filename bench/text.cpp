// Laying out a label: our layout over a warm glyph atlas, against the baseline of rasterising every
// glyph with FreeType each time (what a label costs without the atlas), and against a cold atlas
// (the first frame a label shows).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Utf8.h"
#include "platform/text/Font.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

namespace {

const std::string kMessage =
    "Чтобы открыть этап 3, решите ещё 5 головоломок. Solve 5 more puzzles to open stage 3.";

std::unique_ptr<ts::Font> LoadFont() {
    return ts::Font::Load(std::string(TURNSHARD_ASSETS_DIR) + "/Fonts/DejaVuSans.ttf");
}

ts::TextStyle Style(ts::Font* font) {
    return {
        .font = font, .pixelSize = 30, .alignX = ts::TextAlignX::Center, .alignY = ts::TextAlignY::Middle};
}

constexpr ts::UiRect kRect{0, 0, 320, 400};

void BM_LayoutWarmAtlas(benchmark::State& state) {
    auto font = LoadFont();
    ts::GlyphAtlas atlas;
    ts::TextLayout layout;
    const ts::TextStyle style = Style(font.get());
    layout.Layout(kMessage, style, kRect, atlas);
    for (auto _ : state) {
        layout.Layout(kMessage, style, kRect, atlas);
        benchmark::DoNotOptimize(layout.Quads().data());
    }
}
BENCHMARK(BM_LayoutWarmAtlas);

void BM_LayoutColdAtlas(benchmark::State& state) {
    auto font = LoadFont();
    ts::GlyphAtlas atlas;
    ts::TextLayout layout;
    const ts::TextStyle style = Style(font.get());
    for (auto _ : state) {
        atlas.Clear();
        layout.Layout(kMessage, style, kRect, atlas);
        benchmark::DoNotOptimize(layout.Quads().data());
    }
}
BENCHMARK(BM_LayoutColdAtlas);

// Baseline: decode the text and rasterise each glyph with FreeType, no cache, no layout.
void BM_RasteriseEveryGlyph(benchmark::State& state) {
    auto font = LoadFont();
    ts::GlyphImage image;
    for (auto _ : state) {
        for (std::size_t pos = 0; pos < kMessage.size();) {
            const char32_t c = ts::utf8::Next(kMessage, pos);
            font->Rasterize(30, font->GlyphIndex(c), image);
            benchmark::DoNotOptimize(image.pixels);
        }
    }
}
BENCHMARK(BM_RasteriseEveryGlyph);

}  // namespace
