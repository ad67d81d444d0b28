/*
 * Gathers pieces into one shared vertex array and one shared index array, then cuts the index
 * array into draw calls. Pieces are stored in the order they are added, so the start of each is
 * enough to find any run of them.
 */
#include "platform/render/MeshGroupData.h"

#include <algorithm>
#include <cassert>
#include <glm/common.hpp>

namespace ts {

std::size_t MeshGroupData::AddPiece(std::span<const MeshVertex> vertices,
                                    std::span<const std::uint32_t> indices) {
    // The limit keeps every piece index within the 16 bits of PackedVertex::piece.
    assert(PieceCount() < kMaxPieces && "too many pieces in one mesh group");
    assert(indices.size() % 3 == 0 && "piece indices must form whole triangles");
    const std::size_t piece = PieceCount();
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // Must come before the piece's own indices are appended, as it records where they start. It
    // also raises PieceCount.
    pieceFirstIndex_.push_back(static_cast<std::uint32_t>(indices_.size()));
    Box box;
    // Starting at a real vertex keeps the origin out of the box; a piece without vertices gets a
    // zero box.
    if (!vertices.empty()) box = {.low = vertices[0].position, .high = vertices[0].position};
    for (const MeshVertex& v : vertices) {
        vertices_.push_back({.position = v.position, .uv = v.uv, .piece = static_cast<std::uint16_t>(piece)});
        box.low = glm::min(box.low, v.position);
        box.high = glm::max(box.high, v.position);
    }
    boxes_.push_back(box);
    for (std::uint32_t i : indices) {
        assert(i < vertices.size() && "piece index beyond its vertices");
        // Shifts local indices past earlier vertices: after a 4-vertex piece, index 0 is stored as
        // 4.
        indices_.push_back(base + i);
    }
    return piece;
}

std::vector<MeshGroupData::DrawRange> MeshGroupData::DrawRanges() const {
    std::vector<DrawRange> ranges;
    const std::size_t pieces = PieceCount();
    for (std::size_t first = 0; first < pieces; first += kPiecesPerDraw) {
        const std::size_t end = std::min(pieces, first + kPiecesPerDraw);
        const std::uint32_t firstIndex = pieceFirstIndex_[first];
        // A range ends where the next one's first piece starts, and the last ends with the array:
        // 300 pieces give ranges of 256 and 44.
        const std::uint32_t endIndex =
            end < pieces ? pieceFirstIndex_[end] : static_cast<std::uint32_t>(indices_.size());
        ranges.push_back({.firstIndex = firstIndex,
                          .indexCount = endIndex - firstIndex,
                          .firstPiece = static_cast<std::uint32_t>(first),
                          .pieceCount = static_cast<std::uint32_t>(end - first)});
    }
    return ranges;
}

}  // namespace ts
