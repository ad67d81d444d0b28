// The menu's pictures without the menu: `--tiles` puzzle pictures (all solved) as square tiles of a
// two-column grid on the game's 540 × 960 window, each loaded with Resources::LoadSpriteAsync when
// it comes within half a screen of the visible area, as a menu tile does, and drawn through the
// SceneDrawer. The grid scrolls from the top to the bottom and back over `--frames` frames, then
// the program quits. `--max-side N` asks for the pictures at most N pixels on the longer side (the
// size a tile shows them at); 0 loads them whole.
//
//   tile-probe [--tiles 60] [--max-side 256] [--frames 240]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/graphics/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"

namespace {

using namespace ts;

struct Tile {
    std::unique_ptr<SpriteRequest> request;
    std::shared_ptr<Sprite> sprite;
    bool started = false;
};

}  // namespace

int main(int argc, char** argv) {
    int tileCount = 60, maxSide = 256, frames = 240;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--tiles") == 0) tileCount = std::max(1, value);
        else if (std::strcmp(argv[i], "--max-side") == 0) maxSide = std::max(0, value);
        else if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, value);
    }
    std::string error;
    auto window = SdlWindow::Open({.width = 540, .height = 960, .vsync = false}, &error);
    auto renderer = window ? Renderer::Create(&error) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "tile-probe: %s\n", error.c_str());
        return 1;
    }
    SceneDrawer drawer(*renderer);
    Resources resources;
    resources.SetRoot(TURNSHARD_ASSETS_DIR);

    const glm::ivec2 size = window->DrawableSize();
    const float gap = 16.0f;
    const float side = (static_cast<float>(size.x) - 3 * gap) / 2;
    const int rows = (tileCount + 1) / 2;
    const float content = static_cast<float>(rows) * (side + gap) + gap;
    const float travel = std::max(0.0f, content - static_cast<float>(size.y));
    std::vector<Tile> tiles(static_cast<std::size_t>(tileCount));
    for (int frame = 0; frame < frames; ++frame) {
        // Down over the first half of the frames, back up over the second.
        const float phase = static_cast<float>(frame) / static_cast<float>(frames - 1);
        const float scrolled = travel * (phase < 0.5f ? phase * 2 : (1 - phase) * 2);
        PlatformEvent event;
        while (window->PollEvent(event)) {
        }
        renderer->BeginFrame(size, RenderCamera{});
        for (int n = 0; n < tileCount; ++n) {
            Tile& tile = tiles[static_cast<std::size_t>(n)];
            // Top edge of the tile in screen pixels from the top, then its bottom-left corner y-up.
            const float top = gap + static_cast<float>(n / 2) * (side + gap) - scrolled;
            const float y = static_cast<float>(size.y) - top - side;
            const float h = static_cast<float>(size.y);
            if (!tile.started && y > -0.5f * h && y < 1.5f * h) {
                tile.request = resources.LoadSpriteAsync("Textures/" + std::to_string(n), maxSide);
                tile.started = true;
            }
            if (tile.request && tile.request->Done()) {
                tile.sprite = tile.request->Result();
                tile.request.reset();
            }
            if (!tile.sprite || y + side < 0 || y > h) continue;
            const float x = gap + static_cast<float>(n % 2) * (side + gap);
            renderer->DrawSprite(drawer.Upload(tile.sprite->texture.get()), UiRect{x, y, side, side}, {},
                                 {1, 1, 1, 1});
        }
        renderer->EndFrame();
        window->SwapBuffers();
    }
    // Loads still on their way finish and go up, so that every picture has been through the GPU.
    for (Tile& tile : tiles) {
        if (!tile.request) continue;
        tile.request->Wait();
        if (tile.request->Done()) tile.sprite = tile.request->Result();
        tile.request.reset();
        if (tile.sprite) drawer.Upload(tile.sprite->texture.get());
    }
    renderer->Finish();
    int loaded = 0;
    for (const Tile& tile : tiles) loaded += tile.sprite ? 1 : 0;
    std::printf("tile-probe: %d of %d pictures shown\n", loaded, tileCount);
    return loaded == tileCount ? 0 : 2;
}
