#pragma once
// Many small meshes in one vertex and one index buffer on the GPU, drawn by Renderer::DrawMeshGroup
// in one draw call per 256 pieces. Each piece has a model matrix (piece space to world space) and a
// visibility of its own; both live here and go to the GPU only when they changed.
//
// Made from MeshGroupData while the renderer's GL context is current; frees its buffers when it goes.
#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <vector>

#include "platform/core/UiRect.h"
#include "platform/render/GlObject.h"
#include "platform/render/MeshGroupData.h"

namespace ts {

class MeshGroup {
public:
    MeshGroup() = default;  // empty: draws nothing

    // Uploads the geometry. Every piece starts visible with the identity matrix. Empty when `data`
    // has no pieces or the GPU refused the buffers.
    static MeshGroup Create(const MeshGroupData& data);

    explicit operator bool() const { return static_cast<bool>(vertexArray_); }
    std::size_t PieceCount() const { return matrices_.size(); }

    // Piece space to world space for one piece.
    void SetPieceMatrix(std::size_t piece, const glm::mat4& model);
    const glm::mat4& PieceMatrix(std::size_t piece) const { return matrices_[piece]; }

    void SetPieceVisible(std::size_t piece, bool visible);
    bool IsPieceVisible(std::size_t piece) const;

    // The pixels of a `frame`-sized frame seen through `viewProjection` that its visible pieces may
    // cover (their boxes' corners on the screen, whole pixels, bottom row 0), clamped to the frame;
    // inactive: all of it (a corner behind the eye). Width or height 0: none.
    UiClip ScreenBounds(const glm::mat4& viewProjection, glm::ivec2 frame) const;

private:
    friend class Renderer;
    struct Batch {
        MeshGroupData::DrawRange range;
        gl::Buffer matrixBlock;  // kPiecesPerDraw mat4s, std140
        bool dirty = true;
    };

    gl::VertexArray vertexArray_;
    gl::Buffer vertices_;
    gl::Buffer indices_;
    std::vector<Batch> batches_;
    std::vector<glm::mat4> matrices_;
    std::vector<std::uint32_t> visibleBits_;
    std::vector<MeshGroupData::Box> boxes_;  // 8 words per batch, bit i of a batch = its i-th piece
};

}  // namespace ts
