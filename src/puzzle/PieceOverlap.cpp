#include "puzzle/PieceOverlap.h"

#include <algorithm>
#include <cmath>
#include <glm/mat2x2.hpp>
#include <glm/matrix.hpp>
#include <utility>
#include <vector>

#include "platform/graphics/Mesh.h"

namespace ts {

namespace {

constexpr float kFlatSlack = 1e-6f;  // units a flat piece's z may stray
constexpr float kLongestMiter = 4;   // a corner moves at most this many margins

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

std::shared_ptr<const Mesh> WidenedPiece(const Mesh& piece, float margin) {
    const std::size_t count = piece.positions.size();
    if (count < 3 || piece.indices.size() < 3 || piece.uvs.size() != count) return nullptr;
    const float z = piece.positions[0].z;
    for (const Vec3& p : piece.positions)
        if (std::abs(p.z - z) > kFlatSlack) return nullptr;
    for (const std::uint32_t i : piece.indices)
        if (i >= count) return nullptr;

    // The map from position to picture, from the largest triangle: uv = uv(a) + M (p - a).
    const auto at = [&](std::uint32_t i) { return Vec2(piece.positions[i]); };
    std::size_t best = 0;
    float bestArea = 0;
    for (std::size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
        const float area = std::abs(Cross(at(piece.indices[t + 1]) - at(piece.indices[t]),
                                          at(piece.indices[t + 2]) - at(piece.indices[t])));
        if (area > bestArea) {
            bestArea = area;
            best = t;
        }
    }
    if (!(bestArea > 0)) return nullptr;
    const std::uint32_t a = piece.indices[best], b = piece.indices[best + 1], c = piece.indices[best + 2];
    const glm::mat2 edges(at(b) - at(a), at(c) - at(a));
    const glm::mat2 pictureEdges(piece.uvs[b] - piece.uvs[a], piece.uvs[c] - piece.uvs[a]);
    const glm::mat2 toPicture = pictureEdges * glm::inverse(edges);

    // The outline: edges that only one triangle uses, each with its outward normal.
    std::vector<std::pair<std::uint64_t, Vec2>> sides;  // (lower index << 32 | higher, normal)
    sides.reserve(piece.indices.size());
    for (std::size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
        const std::uint32_t corner[3] = {piece.indices[t], piece.indices[t + 1], piece.indices[t + 2]};
        const float turn = Cross(at(corner[1]) - at(corner[0]), at(corner[2]) - at(corner[0]));
        if (turn == 0) continue;  // no area, no inside to face away from
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t p = corner[k], q = corner[(k + 1) % 3];
            const Vec2 along = at(q) - at(p);
            const float length = glm::length(along);
            if (!(length > 0)) continue;
            // The inside is on the left of p -> q when the triangle turns counter-clockwise.
            const Vec2 outward = (turn > 0 ? Vec2(along.y, -along.x) : Vec2(-along.y, along.x)) / length;
            sides.emplace_back((std::uint64_t{std::min(p, q)} << 32) | std::max(p, q), outward);
        }
    }
    std::sort(sides.begin(), sides.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<Vec2> normals(count, Vec2(0));
    std::vector<std::uint8_t> onOutline(count, 0);
    std::vector<Vec2> first(count, Vec2(0));  // the first outline normal met at each corner
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i + 1;
        while (j < sides.size() && sides[j].first == sides[i].first) ++j;
        if (j == i + 1) {  // used once: on the outline
            for (const std::uint32_t v : {static_cast<std::uint32_t>(sides[i].first >> 32),
                                          static_cast<std::uint32_t>(sides[i].first & 0xffffffffu)}) {
                if (!onOutline[v]) first[v] = sides[i].second;
                onOutline[v] = 1;
                normals[v] += sides[i].second;
            }
        }
        i = j;
    }

    auto widened = std::make_shared<Mesh>(piece);
    for (std::size_t v = 0; v < count; ++v) {
        if (!onOutline[v]) continue;
        // Along the mitre, far enough that each outline edge at the corner moves out by `margin`.
        const Vec2 sum = normals[v];
        const float reach = glm::dot(sum, first[v]);
        Vec2 move = reach > 1e-6f ? sum * (margin / reach) : first[v] * margin;
        const float length = glm::length(move);
        if (length > kLongestMiter * margin) move *= kLongestMiter * margin / length;
        widened->positions[v] += Vec3(move, 0);
        widened->uvs[v] += toPicture * move;
    }
    return widened;
}

}  // namespace ts
