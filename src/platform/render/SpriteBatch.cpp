/*
 * Turns each quad into four vertices and a share of a draw call, extending the last draw while
 * texture and clip stay the same.
 */
#include "platform/render/SpriteBatch.h"

#include <algorithm>
#include <cmath>

namespace ts {
namespace {

// Clamps first, as a value outside 0..1 would not fit the byte; 0.5 becomes 128.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void SpriteBatch::Clear() {
    vertices_.clear();
    draws_.clear();
    clip_ = {};
}

void SpriteBatch::Add(std::uint32_t texture, const std::array<glm::vec2, 4>& corners, const UvRect& uv,
                      const glm::vec4& colour) {
    const std::array<std::uint8_t, 4> rgba{ToByte(colour.r), ToByte(colour.g), ToByte(colour.b),
                                           ToByte(colour.a)};
    // Tested after rounding, so an alpha below about 0.002 is dropped too. Leaving before draws_
    // is touched keeps an invisible quad from splitting a draw.
    if (rgba[3] == 0) return;

    // Read before the vertices are added, while the count still equals this quad's index.
    const auto quad = static_cast<std::uint32_t>(QuadCount());
    if (draws_.empty() || draws_.back().texture != texture || !(draws_.back().clip == clip_)) {
        draws_.push_back({.texture = texture, .clip = clip_, .firstQuad = quad, .quadCount = 0});
    }
    ++draws_.back().quadCount;

    // The picture's bottom edge is v1, its top edge v0.
    vertices_.push_back({corners[0], {uv.u0, uv.v1}, rgba});
    vertices_.push_back({corners[1], {uv.u1, uv.v1}, rgba});
    vertices_.push_back({corners[2], {uv.u1, uv.v0}, rgba});
    vertices_.push_back({corners[3], {uv.u0, uv.v0}, rgba});
}

void SpriteBatch::Add(std::uint32_t texture, const UiRect& r, const UvRect& uv, const glm::vec4& colour) {
    Add(texture,
        {glm::vec2{r.x, r.y}, glm::vec2{r.x + r.width, r.y}, glm::vec2{r.x + r.width, r.y + r.height},
         glm::vec2{r.x, r.y + r.height}},
        uv, colour);
}

}  // namespace ts
