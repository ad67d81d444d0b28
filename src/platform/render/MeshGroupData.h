#pragma once
// The geometry of many small meshes that are drawn together, such as the pieces of one picture body,
// gathered on the CPU before it goes to the GPU as one MeshGroup. Pure data: no GL.
//
// Each piece keeps its own vertices in its own local space; at draw time every piece gets a model
// matrix of its own. Pieces go to the GPU in groups of kPiecesPerDraw, one draw call each, so a body
// of up to 256 pieces costs one draw call.
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace ts {

// One corner of a piece: position in the piece's local space (world units), texture coordinate with
// (0, 0) at the picture's top-left.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
};

class MeshGroupData {
public:
    // Pieces that share one draw call (and one block of model matrices on the GPU).
    static constexpr std::size_t kPiecesPerDraw = 256;
    static constexpr std::size_t kMaxPieces = 65535;

    // The vertex as the GPU reads it: 24 bytes.
    struct PackedVertex {
        glm::vec3 position{0.0f};
        glm::vec2 uv{0.0f};
        std::uint16_t piece = 0;  // index of the piece in this group
        std::uint16_t unused = 0;
    };

    // The index range one draw call covers: pieces [firstPiece, firstPiece + pieceCount).
    struct DrawRange {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        std::uint32_t firstPiece = 0;
        std::uint32_t pieceCount = 0;
    };

    // Appends one piece: triangles as `indices` into this piece's `vertices` (0-based). Returns the
    // new piece's index, which SetPieceMatrix and SetPieceVisible use later.
    std::size_t AddPiece(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices);

    std::size_t PieceCount() const { return pieceFirstIndex_.size(); }
    std::span<const PackedVertex> Vertices() const { return vertices_; }
    std::span<const std::uint32_t> Indices() const { return indices_; }  // into Vertices()

    // The draw calls this group needs, in piece order.
    std::vector<DrawRange> DrawRanges() const;

    // The box around each piece's vertices, in its local space.
    struct Box {
        glm::vec3 low{0.0f};
        glm::vec3 high{0.0f};
    };
    std::span<const Box> PieceBoxes() const { return boxes_; }

private:
    std::vector<PackedVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint32_t> pieceFirstIndex_;  // where each piece's indices start
    std::vector<Box> boxes_;
};

}  // namespace ts
