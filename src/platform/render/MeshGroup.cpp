/*
 * Keeps the GPU buffers of a group of pieces together with each piece's matrix, visibility bit and
 * bounding box. Create uploads the geometry once and gives every draw range a uniform buffer for
 * its matrices. The setters then touch only CPU memory: a new matrix marks its batch dirty, while
 * visibility is a bit in a shared word array. ScreenBounds combines all three kinds of per-piece
 * state to find the part of the frame the visible pieces may cover.
 */
#include "platform/render/MeshGroup.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/common.hpp>
#include <limits>
#include <cstddef>

namespace ts {
namespace {

// One visibility bit per piece: 256 / 32 = 8 words, so each batch starts on a word of its own.
constexpr std::size_t kWordsPerBatch = MeshGroupData::kPiecesPerDraw / 32;

}  // namespace

MeshGroup MeshGroup::Create(const MeshGroupData& data) {
    if (data.PieceCount() == 0) return {};
    MeshGroup group;
    group.vertexArray_ = gl::CreateVertexArray();
    group.vertices_ = gl::CreateBuffer();
    group.indices_ = gl::CreateBuffer();
    if (!group.vertexArray_ || !group.vertices_ || !group.indices_) return {};

    // Drops older GL errors, so that the Failed check below answers for these uploads alone.
    gl::ClearErrors();
    using Packed = MeshGroupData::PackedVertex;
    glBindVertexArray(group.vertexArray_.Name());
    glBindBuffer(GL_ARRAY_BUFFER, group.vertices_.Name());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices().size_bytes()),
                 data.Vertices().data(), GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so this must happen while it is bound,
    // and the buffer stays bound until the vertex array is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, group.indices_.Name());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Indices().size_bytes()),
                 data.Indices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Packed),
                          reinterpret_cast<const void*>(offsetof(Packed, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Packed),
                          reinterpret_cast<const void*>(offsetof(Packed, uv)));
    glEnableVertexAttribArray(2);
    // The integer form hands the shader the piece index as an integer, not converted to float.
    glVertexAttribIPointer(2, 1, GL_UNSIGNED_SHORT, sizeof(Packed),
                           reinterpret_cast<const void*>(offsetof(Packed, piece)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    for (const MeshGroupData::DrawRange& range : data.DrawRanges()) {
        Batch batch{.range = range, .matrixBlock = gl::CreateBuffer()};
        glBindBuffer(GL_UNIFORM_BUFFER, batch.matrixBlock.Name());
        // Reserves storage without filling it. The batch starts out dirty, which marks its
        // matrices as still to be sent.
        glBufferData(GL_UNIFORM_BUFFER, sizeof(glm::mat4) * MeshGroupData::kPiecesPerDraw, nullptr,
                     GL_DYNAMIC_DRAW);
        group.batches_.push_back(std::move(batch));
    }
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    if (gl::Failed()) return {};

    group.matrices_.assign(data.PieceCount(), glm::mat4(1.0f));
    group.boxes_.assign(data.PieceBoxes().begin(), data.PieceBoxes().end());
    group.visibleBits_.assign(group.batches_.size() * kWordsPerBatch, 0);
    // Bits start at 0 and are set only for pieces that exist: with 300 pieces there are 16 words,
    // and bits 300 to 511 stay clear.
    for (std::size_t piece = 0; piece < data.PieceCount(); ++piece) group.SetPieceVisible(piece, true);
    return group;
}

void MeshGroup::SetPieceMatrix(std::size_t piece, const glm::mat4& model) {
    assert(piece < matrices_.size() && "piece index out of range");
    matrices_[piece] = model;
    batches_[piece / MeshGroupData::kPiecesPerDraw].dirty = true;
}

void MeshGroup::SetPieceVisible(std::size_t piece, bool visible) {
    assert(piece < matrices_.size() && "piece index out of range");
    // Piece 300 is bit 12 of word 9. The batch is not marked dirty, as that flag stands for
    // matrices.
    const std::uint32_t bit = 1u << (piece % 32);
    std::uint32_t& word = visibleBits_[piece / 32];
    word = visible ? (word | bit) : (word & ~bit);
}

bool MeshGroup::IsPieceVisible(std::size_t piece) const {
    assert(piece < matrices_.size() && "piece index out of range");
    return (visibleBits_[piece / 32] >> (piece % 32)) & 1u;
}

UiClip MeshGroup::ScreenBounds(const glm::mat4& viewProjection, glm::ivec2 frame) const {
    // Starting inside out lets the first corner replace both limits, and leaves low above high
    // when no piece is visible.
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (std::size_t piece = 0; piece < matrices_.size(); ++piece) {
        if (!IsPieceVisible(piece)) continue;
        const glm::mat4 toClip = viewProjection * matrices_[piece];
        const MeshGroupData::Box& box = boxes_[piece];
        // The three bits of k pick low or high for x, y and z, which visits all 8 corners.
        for (int k = 0; k < 8; ++k) {
            const glm::vec4 corner((k & 1) ? box.high.x : box.low.x, (k & 2) ? box.high.y : box.low.y,
                                   (k & 4) ? box.high.z : box.low.z, 1.0f);
            const glm::vec4 clip = toClip * corner;
            // The negated comparison also catches a NaN w.
            if (!(clip.w > 1e-6f)) return {};  // at or behind the eye: it could be anywhere
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            if (!std::isfinite(ndc.x) || !std::isfinite(ndc.y)) return {};
            low = glm::min(low, ndc);
            high = glm::max(high, ndc);
        }
    }
    if (low.x > high.x) return {.active = true};
    // A pixel of margin each way: the multisampled edge of a piece reaches into the pixel beside it.
    const glm::vec2 size(frame);
    // Maps -1..1 to 0..side and rounds outwards: 0 on a side of 100 is 50, giving 49 for the near
    // edge and 51 for the far one. Clamping before the cast keeps huge values within int range.
    const auto edge = [](float ndc, float side, bool far) {
        const float at = (ndc * 0.5f + 0.5f) * side;
        return static_cast<int>(std::clamp(far ? std::ceil(at) + 1.0f : std::floor(at) - 1.0f, 0.0f, side));
    };
    const int x0 = edge(low.x, size.x, false);
    const int y0 = edge(low.y, size.y, false);
    const int x1 = edge(high.x, size.x, true);
    const int y1 = edge(high.y, size.y, true);
    // Pieces wholly beyond one side have both edges clamped to the same border, which gives a size
    // of 0.
    return {.active = true, .x = x0, .y = y0, .width = std::max(0, x1 - x0), .height = std::max(0, y1 - y0)};
}

}  // namespace ts
