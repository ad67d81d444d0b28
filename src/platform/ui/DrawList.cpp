/*
 * Appends quads in painting order and extends or starts the run that covers each one, so the
 * batches together span the quad array without gaps.
 */
#include "platform/ui/DrawList.h"

namespace ts {

void DrawList::Clear() {
    quads_.clear();
    batches_.clear();
}

void DrawList::Add(UiQuad quad) {
    const auto index = static_cast<std::uint32_t>(quads_.size());
    const Texture* texture = quad.kind == UiTextureKind::Picture ? quad.texture.get() : nullptr;
    const GlyphAtlas* atlas = quad.kind == UiTextureKind::Glyphs ? quad.atlas : nullptr;
    if (!batches_.empty()) {
        UiBatch& last = batches_.back();
        if (last.kind == quad.kind && last.texture == texture && last.atlas == atlas &&
            last.clip == quad.clip) {
            ++last.count;
            quads_.push_back(std::move(quad));
            return;
        }
    }
    // For quads A, A, B the runs are (0, 2) and (2, 1): index was read before the push.
    batches_.push_back({quad.kind, texture, atlas, quad.clip, index, 1});
    quads_.push_back(std::move(quad));
}

}  // namespace ts
