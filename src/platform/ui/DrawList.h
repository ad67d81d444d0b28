#pragma once
// What a canvas hands the renderer each frame: quads in painting order, and the runs of consecutive
// quads that can share one draw call. Pure data, no GPU: the GLES renderer uploads the textures and
// draws each batch; tests read the quads.
//
// Conventions, the same as the renderer's sprite batch: corners are screen pixels from the bottom-left
// corner, y up, in the order bottom-left, bottom-right, top-right, top-left of the picture (a turned
// element gives a turned quad); texture coordinates put (0, 0) at the picture's top-left corner, so
// (u0, v0) is the top-left of the part shown and (u1, v1) its bottom-right; colours are straight alpha.
//
// Clear() keeps the memory: a frame that draws what the last one drew allocates nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/UiRect.h"

namespace ts {

class Texture;
class GlyphAtlas;

enum class UiTextureKind : std::uint8_t {
    Plain,    // no texture: the colour alone
    Picture,  // `texture`, RGBA
    Glyphs,   // the glyph atlas `atlas`: its 8-bit coverage is the alpha, the colour is the quad's
};

struct UiQuad {
    std::array<Vec2, 4> corners{};  // bottom-left, bottom-right, top-right, top-left, pixels
    UvRect uv;
    Color color;  // the element's colour times its tint
    UiTextureKind kind = UiTextureKind::Plain;
    std::shared_ptr<Texture> texture;   // Picture only
    const GlyphAtlas* atlas = nullptr;  // Glyphs only; lives as long as the UI's font library
    UiClip clip;
};

// A run of quads [first, first + count) with the same texture and clip.
struct UiBatch {
    UiTextureKind kind = UiTextureKind::Plain;
    const Texture* texture = nullptr;
    const GlyphAtlas* atlas = nullptr;
    UiClip clip;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

class DrawList {
public:
    // Forgets the quads (their texture references go), keeps the memory.
    void Clear();
    void Add(UiQuad quad);

    std::span<const UiQuad> Quads() const { return quads_; }
    // Consecutive quads that share texture and clip; painting order is kept, so a texture that comes
    // back after another one starts a new batch.
    std::span<const UiBatch> Batches() const { return batches_; }
    std::size_t QuadCapacity() const { return quads_.capacity(); }
    std::size_t BatchCapacity() const { return batches_.capacity(); }

private:
    std::vector<UiQuad> quads_;
    std::vector<UiBatch> batches_;
};

}  // namespace ts
