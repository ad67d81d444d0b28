/*
 * Builds test models in memory and writes the files and folders tests need. BuildModel walks a
 * TestNode tree through Builder, which collects glTF nodes, meshes and accessors along with three
 * separate byte streams, then joins the streams into one buffer. EncodeGlb and EncodePng turn
 * models and pixels into file bytes, which WriteFile can put on disk, for instance inside a
 * ScratchFolder.
 */
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace ts::testing {

namespace {

// Copies the value's bytes in the host's order, so the result matches glTF's little-endian layout
// on a little-endian machine.
template <class T>
void Append(std::vector<unsigned char>& bytes, T value) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// Accessor offsets are taken from the stream sizes before appending, so they count from the start
// of each stream's own view and stay valid once BuildModel joins the streams.
struct Builder {
    tinygltf::Model model;
    std::vector<unsigned char> positions, uvs, indices;
    TestModelOptions options;

    // Adds one square as two triangles and returns its mesh index. Its three accessors are
    // consecutive: the second mesh gets 3, 4 and 5.
    int AddMesh(float half) {
        const int first = static_cast<int>(model.accessors.size());
        tinygltf::Accessor position;
        position.bufferView = 0;
        position.byteOffset = positions.size();
        position.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        position.type = TINYGLTF_TYPE_VEC3;
        position.count = 4;
        // glTF requires bounds on position accessors; they must agree with the corners below.
        position.minValues = {-half, -half, 0};
        position.maxValues = {half, half, 0};
        tinygltf::Accessor uv;
        uv.bufferView = 1;
        uv.byteOffset = uvs.size();
        uv.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        uv.type = TINYGLTF_TYPE_VEC2;
        uv.count = 4;
        const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        for (const auto& c : corners) {
            Append(positions, c[0]);
            Append(positions, c[1]);
            Append(positions, 0.0f);
            // With half 0.5 the coordinates run from 0 to 1; a larger half goes beyond that range.
            // v is flipped, so the top edge (y = 0.5) gets v = 0.
            Append(uvs, 0.5f + c[0]);
            Append(uvs, 0.5f - c[1]);
        }
        tinygltf::Accessor index;
        index.bufferView = 2;
        index.byteOffset = indices.size();
        index.componentType = options.indexType;
        index.type = TINYGLTF_TYPE_SCALAR;
        index.count = 6;
        // Both triangles run counter-clockwise seen from +z. Six byte-sized indices take 6 bytes
        // and are padded to 8, so the next mesh's indices start at a multiple of 4; the accessor's
        // count stays 6.
        for (const int i : {0, 1, 2, 0, 2, 3}) {
            if (options.indexType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
                Append(indices, static_cast<std::uint32_t>(i));
            else if (options.indexType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE)
                Append(indices, static_cast<std::uint8_t>(i));
            else
                Append(indices, static_cast<std::uint16_t>(i));
        }
        while (indices.size() % 4 != 0) indices.push_back(0);
        model.accessors.push_back(position);
        model.accessors.push_back(uv);
        model.accessors.push_back(index);

        tinygltf::Primitive primitive;
        primitive.attributes["POSITION"] = first;
        primitive.attributes["TEXCOORD_0"] = first + 1;
        primitive.indices = first + 2;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        // Material 0 is the one BuildModel adds under the same option; -1 means none.
        primitive.material = options.withMaterial ? 0 : -1;
        tinygltf::Mesh mesh;
        mesh.primitives.push_back(primitive);
        model.meshes.push_back(mesh);
        return static_cast<int>(model.meshes.size()) - 1;
    }

    // Adds the node and, recursively, its subtree, and returns the node's index. An absent
    // rotation or scale stays empty, which leaves glTF's identity default.
    int AddNode(const TestNode& source) {
        tinygltf::Node node;
        node.name = source.name;
        node.translation = {source.translation.x, source.translation.y, source.translation.z};
        if (source.rotation)
            node.rotation = {source.rotation->x, source.rotation->y, source.rotation->z, source.rotation->w};
        if (source.scale) node.scale = {source.scale->x, source.scale->y, source.scale->z};
        if (source.half > 0) node.mesh = AddMesh(source.half);
        const int self = static_cast<int>(model.nodes.size());
        // Pushed before the children so that the parent gets the lower index; the root therefore
        // lands at 0, which BuildModel's scene relies on.
        model.nodes.push_back(node);
        for (const TestNode& child : source.children) {
            const int index = AddNode(child);
            // Looked up by index after the recursion, because adding nodes can reallocate the
            // vector and would invalidate a reference held across the call.
            model.nodes[static_cast<std::size_t>(self)].children.push_back(index);
        }
        return self;
    }
};

}  // namespace

tinygltf::Model BuildModel(const TestNode& root, const TestModelOptions& options) {
    Builder b;
    b.options = options;
    b.model.asset.version = "2.0";
    if (options.withMaterial) {
        tinygltf::Material material;
        material.name = "Shards";
        material.pbrMetallicRoughness.baseColorFactor = {0.25, 0.5, 0.75, 1.0};
        b.model.materials.push_back(material);
    }
    b.AddNode(root);
    tinygltf::Scene scene;
    scene.nodes = {0};
    b.model.scenes.push_back(scene);
    b.model.defaultScene = 0;

    // The order positions, texture coordinates, indices must match the view offsets below. Each
    // mesh adds 48 and 32 bytes to the first two, so with two meshes the views start at 0, 96 and
    // 160.
    tinygltf::Buffer buffer;
    buffer.data = b.positions;
    buffer.data.insert(buffer.data.end(), b.uvs.begin(), b.uvs.end());
    buffer.data.insert(buffer.data.end(), b.indices.begin(), b.indices.end());
    b.model.buffers.push_back(buffer);
    tinygltf::BufferView positionView;
    positionView.buffer = 0;
    positionView.byteLength = b.positions.size();
    tinygltf::BufferView uvView;
    uvView.buffer = 0;
    uvView.byteOffset = b.positions.size();
    uvView.byteLength = b.uvs.size();
    tinygltf::BufferView indexView;
    indexView.buffer = 0;
    indexView.byteOffset = b.positions.size() + b.uvs.size();
    indexView.byteLength = b.indices.size();
    b.model.bufferViews = {positionView, uvView, indexView};
    if (b.positions.empty()) {  // no mesh at all: no buffer either
        b.model.buffers.clear();
        b.model.bufferViews.clear();
    }
    return b.model;
}

std::vector<std::uint8_t> EncodeGlb(const tinygltf::Model& model) {
    tinygltf::Model copy = model;  // the writer takes a non-const model
    std::ostringstream out(std::ios::binary);
    tinygltf::TinyGLTF writer;
    // The flags turn pretty printing off and binary output on.
    writer.WriteGltfSceneToStream(&copy, out, false, true);
    const std::string bytes = out.str();
    return {bytes.begin(), bytes.end()};
}

TestNode TwoPieceBody() {
    // A half of 0 gives the root no mesh, while the pieces keep the default 0.5. Piece_0 thus
    // becomes node 1 with mesh 0, and Piece_1 node 2 with mesh 1.
    TestNode root{.name = "Body", .translation = {0, 0, 1}, .half = 0};
    root.children.push_back({.name = "Piece_0", .translation = {-1, 0.5f, 0}});
    root.children.push_back({.name = "Piece_1",
                             .translation = {1.5f, -0.5f, 0},
                             .rotation = AngleAxis(90, {0, 0, 1}),
                             .scale = Vec3(2, 2, 2)});
    return root;
}

// The pixels must hold width × height × channels bytes with no padding between rows: a 2 × 2
// picture with 4 channels needs 16 bytes, 8 per row.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& pixels,
                                    int channels) {
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* begin = static_cast<const std::uint8_t*>(data);
            // Appends, so the output is complete however many pieces the writer delivers it in.
            bytes->insert(bytes->end(), begin, begin + size);
        },
        &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

// Creates missing parent folders first and replaces the content of an existing file.
void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    WriteFile(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The path depends only on the process and the running test, so a test should hold one of these at
// a time: a second would empty the first. Outside a running test the name ends at the process id.
ScratchFolder::ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "turnshard-assets-" + std::to_string(::getpid());
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    // Parameterized tests have slashes in their names; left in, they would make nested folders,
    // and the destructor would remove just the innermost.
    for (char& c : name)
        if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    // Clears what an earlier run with the same process id may have left behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace ts::testing
