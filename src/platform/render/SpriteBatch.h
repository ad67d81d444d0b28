#pragma once
// Screen-space quads gathered for one frame, grouped into draw calls. Pure data: no GL; the renderer
// uploads Vertices() once and issues one draw call per entry of Draws().
//
// Submission order is painting order. Consecutive quads with the same texture and the same clip
// rectangle share a draw call; a quad with another texture starts a new one, even if an earlier
// draw used that texture, because reordering would change what covers what.
//
// Both vectors keep their capacity across Clear(), so a warmed-up frame allocates nothing.
#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "platform/core/UiRect.h"

namespace ts {

struct SpriteVertex {
    glm::vec2 position{0.0f};  // pixels, bottom-left origin
    glm::vec2 uv{0.0f};
    std::array<std::uint8_t, 4> colour{};  // RGBA, 0..255, straight alpha
};

// One draw call: quads [firstQuad, firstQuad + quadCount) of Vertices(), four vertices each.
struct SpriteDraw {
    std::uint32_t texture = 0;  // GL texture name
    UiClip clip;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

class SpriteBatch {
public:
    // Forgets the quads and draws, keeps the memory.
    void Clear();

    // The clip rectangle for quads added from now on (until the next SetClip or Clear).
    void SetClip(const UiClip& clip) { clip_ = clip; }

    // A quad by its corners in the order bottom-left, bottom-right, top-right, top-left of the
    // picture (any shape: rotated UI). The corners take the UV rectangle's matching corners. Colour
    // components are 0..1 and multiply the texture. A fully transparent quad is dropped.
    void Add(std::uint32_t texture, const std::array<glm::vec2, 4>& corners, const UvRect& uv,
             const glm::vec4& colour);

    // An axis-aligned quad.
    void Add(std::uint32_t texture, const UiRect& rect, const UvRect& uv, const glm::vec4& colour);

    std::span<const SpriteVertex> Vertices() const { return vertices_; }
    std::span<const SpriteDraw> Draws() const { return draws_; }
    std::size_t QuadCount() const { return vertices_.size() / 4; }

private:
    std::vector<SpriteVertex> vertices_;
    std::vector<SpriteDraw> draws_;
    UiClip clip_;
};

}  // namespace ts
