/*
 * Puts the pieces gathered in a MeshGroupData on the GPU and keeps their matrices and visibility
 * on the CPU side. Create uploads the shared geometry once and makes one uniform buffer per draw
 * range; the setters afterwards touch only the arrays here and make no GL calls. A changed matrix
 * marks its batch dirty, which tells the renderer which matrix block is out of date.
 */
#include "platform/render/MeshGroup.h"

#include <GLES3/gl3.h>

#include <cassert>
#include <cstddef>

namespace ts {
namespace {

// 256 pieces at 32 bits a word make 8 words.
constexpr std::size_t kWordsPerBatch = MeshGroupData::kPiecesPerDraw / 32;

}  // namespace

MeshGroup MeshGroup::Create(const MeshGroupData& data) {
    if (data.PieceCount() == 0) return {};
    MeshGroup group;
    group.vertexArray_ = gl::CreateVertexArray();
    group.vertices_ = gl::CreateBuffer();
    group.indices_ = gl::CreateBuffer();
    if (!group.vertexArray_ || !group.vertices_ || !group.indices_) return {};

    gl::ClearErrors();
    using Packed = MeshGroupData::PackedVertex;
    glBindVertexArray(group.vertexArray_.Name());
    glBindBuffer(GL_ARRAY_BUFFER, group.vertices_.Name());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices().size_bytes()),
                 data.Vertices().data(), GL_STATIC_DRAW);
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
    glVertexAttribIPointer(2, 1, GL_UNSIGNED_SHORT, sizeof(Packed),
                           reinterpret_cast<const void*>(offsetof(Packed, piece)));
    // The vertex array goes first: it records the index buffer binding, so later index buffer
    // binds must not reach it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    for (const MeshGroupData::DrawRange& range : data.DrawRanges()) {
        Batch batch{.range = range, .matrixBlock = gl::CreateBuffer()};
        glBindBuffer(GL_UNIFORM_BUFFER, batch.matrixBlock.Name());
        // Reserves 256 matrices of 64 bytes, 16384 bytes, without contents. The batch starts out
        // dirty, so its matrices still count as not uploaded.
        glBufferData(GL_UNIFORM_BUFFER, sizeof(glm::mat4) * MeshGroupData::kPiecesPerDraw, nullptr,
                     GL_DYNAMIC_DRAW);
        group.batches_.push_back(std::move(batch));
    }
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    if (gl::Failed()) return {};

    // Must come before the loop below, because SetPieceVisible checks the piece against the size
    // of matrices_.
    group.matrices_.assign(data.PieceCount(), glm::mat4(1.0f));
    // Sized in whole batches: 300 pieces make 2 batches and 16 words. The bits beyond the last
    // piece stay 0.
    group.visibleBits_.assign(group.batches_.size() * kWordsPerBatch, 0);
    for (std::size_t piece = 0; piece < data.PieceCount(); ++piece) group.SetPieceVisible(piece, true);
    return group;
}

void MeshGroup::SetPieceMatrix(std::size_t piece, const glm::mat4& model) {
    assert(piece < matrices_.size() && "piece index out of range");
    matrices_[piece] = model;
    // Piece 300 belongs to batch 1, so only that block of matrices needs to go up again.
    batches_[piece / MeshGroupData::kPiecesPerDraw].dirty = true;
}

void MeshGroup::SetPieceVisible(std::size_t piece, bool visible) {
    assert(piece < matrices_.size() && "piece index out of range");
    // Piece 300 is bit 12 of word 9. Batch 1 starts at word 8, so this is also bit 44 within its
    // batch.
    const std::uint32_t bit = 1u << (piece % 32);
    std::uint32_t& word = visibleBits_[piece / 32];
    word = visible ? (word | bit) : (word & ~bit);
}

bool MeshGroup::IsPieceVisible(std::size_t piece) const {
    assert(piece < matrices_.size() && "piece index out of range");
    return (visibleBits_[piece / 32] >> (piece % 32)) & 1u;
}

}  // namespace ts
