/*
 * Turns a puzzle model into the bytes of a binary glTF file. EncodeGlb walks the pieces once,
 * appending their vertices and indices to three growing byte arrays while recording accessors that
 * point into them by offset. AddBuffer then joins the arrays into one buffer and describes it with
 * three views, whose order must match the view numbers 0, 1 and 2 already written into the
 * accessors. The scene is a root node with one child node and one mesh per piece.
 */
#include "puzzlemaker/GlbWriter.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace ts::maker {

namespace {

constexpr int kArrayBuffer = 34962;         // GL_ARRAY_BUFFER
constexpr int kElementArrayBuffer = 34963;  // GL_ELEMENT_ARRAY_BUFFER

// Copies the value's bytes as they lie in memory, so T must be trivially copyable; a float adds
// four bytes, a 16-bit index two.
template <class T>
void Append(std::vector<unsigned char>& bytes, T value) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));  // glTF is little-endian, as is every machine we build on
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

void AddBuffer(tinygltf::Model& gltf, const std::vector<unsigned char>& positions,
               const std::vector<unsigned char>& uvs, const std::vector<unsigned char>& indices);

}  // namespace

std::vector<std::uint8_t> EncodeGlb(const PuzzleModel& model) {
    tinygltf::Model gltf;
    gltf.asset.version = "2.0";
    gltf.asset.generator = "turnshard-puzzlemaker";

    std::vector<unsigned char> positions, uvs, indices;
    tinygltf::Node root;
    root.name = model.name;
    gltf.nodes.push_back(root);

    for (std::size_t k = 0; k < model.pieces.size(); ++k) {
        const PuzzlePiece& piece = model.pieces[k];
        // Each piece adds three accessors in the order position, uv, index, so piece 2 starts at
        // accessor 6 and uses 6, 7 and 8.
        const int firstAccessor = static_cast<int>(gltf.accessors.size());

        tinygltf::Accessor position;
        position.bufferView = 0;
        // Taken before the loop below appends this piece's vertices, so it marks where they start.
        position.byteOffset = positions.size();
        position.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        position.type = TINYGLTF_TYPE_VEC3;
        position.count = piece.vertices.size();
        float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
        for (const PieceVertex& v : piece.vertices) {
            Append(positions, v.x);
            Append(positions, v.y);
            Append(positions, 0.0f);
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
            Append(uvs, v.u);
            Append(uvs, v.v);
        }
        // glTF requires the bounds of a POSITION accessor; z is written as 0 for every vertex, so
        // its bounds are 0 too.
        position.minValues = {minX, minY, 0.0};
        position.maxValues = {maxX, maxY, 0.0};

        tinygltf::Accessor uv;
        uv.bufferView = 1;
        // The uvs are already appended here, so the start is found by stepping back 8 bytes (two
        // floats) a vertex. With pieces of 4 and 3 vertices, the second gets 56 - 24 = 32.
        uv.byteOffset = uvs.size() - piece.vertices.size() * 8;
        uv.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        uv.type = TINYGLTF_TYPE_VEC2;
        uv.count = piece.vertices.size();

        tinygltf::Accessor index;
        index.bufferView = 2;
        index.byteOffset = indices.size();
        index.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        index.type = TINYGLTF_TYPE_SCALAR;
        index.count = piece.indices.size();
        // Indices count from the piece's own first vertex, because its accessors start there; the
        // 16-bit range therefore limits a piece, not the whole model.
        for (const std::uint16_t i : piece.indices) Append(indices, i);

        gltf.accessors.push_back(position);
        gltf.accessors.push_back(uv);
        gltf.accessors.push_back(index);

        tinygltf::Primitive primitive;
        primitive.attributes["POSITION"] = firstAccessor;
        primitive.attributes["TEXCOORD_0"] = firstAccessor + 1;
        primitive.indices = firstAccessor + 2;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        primitive.material = -1;

        tinygltf::Mesh mesh;
        mesh.name = "piece_" + std::to_string(k);
        mesh.primitives.push_back(primitive);
        gltf.meshes.push_back(mesh);

        tinygltf::Node node;
        node.name = mesh.name;
        node.mesh = static_cast<int>(k);
        node.translation = {piece.centreX, piece.centreY, 0.0};
        gltf.nodes.push_back(node);
        // Node 0 is the root, so piece k is node k + 1. The child goes on the stored copy, as
        // `root` was copied when pushed.
        gltf.nodes[0].children.push_back(static_cast<int>(k + 1));
    }

    tinygltf::Scene scene;
    scene.name = model.name;
    scene.nodes = {0};
    gltf.scenes.push_back(scene);
    gltf.defaultScene = 0;

    // With no pieces there are no bytes, and glTF does not allow an empty buffer; no accessor
    // needs a view then either.
    if (!model.pieces.empty()) AddBuffer(gltf, positions, uvs, indices);

    std::ostringstream out(std::ios::binary);
    tinygltf::TinyGLTF writer;
    // The last two arguments turn pretty-printing off and the binary container on.
    writer.WriteGltfSceneToStream(&gltf, out, false, true);
    const std::string bytes = out.str();
    return {bytes.begin(), bytes.end()};
}

namespace {

void AddBuffer(tinygltf::Model& gltf, const std::vector<unsigned char>& positions,
               const std::vector<unsigned char>& uvs, const std::vector<unsigned char>& indices) {
    // One buffer: positions, then texture coordinates, then indices, padded to four bytes.
    tinygltf::Buffer buffer;
    buffer.data = positions;
    buffer.data.insert(buffer.data.end(), uvs.begin(), uvs.end());
    buffer.data.insert(buffer.data.end(), indices.begin(), indices.end());
    while (buffer.data.size() % 4 != 0) buffer.data.push_back(0);
    gltf.buffers.push_back(std::move(buffer));

    tinygltf::BufferView positionView;
    positionView.buffer = 0;
    positionView.byteOffset = 0;
    positionView.byteLength = positions.size();
    positionView.byteStride = 12;
    positionView.target = kArrayBuffer;
    tinygltf::BufferView uvView;
    uvView.buffer = 0;
    uvView.byteOffset = positions.size();
    uvView.byteLength = uvs.size();
    uvView.byteStride = 8;
    uvView.target = kArrayBuffer;
    tinygltf::BufferView indexView;
    indexView.buffer = 0;
    // At 20 bytes of position and uv a vertex, this offset is a multiple of four, which suits the
    // 16-bit indices. The view leaves out the padding and sets no stride, which glTF keeps for
    // vertex attributes.
    indexView.byteOffset = positions.size() + uvs.size();
    indexView.byteLength = indices.size();
    indexView.target = kElementArrayBuffer;
    gltf.bufferViews = {positionView, uvView, indexView};
}

}  // namespace

}  // namespace ts::maker
