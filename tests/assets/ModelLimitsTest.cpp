// What a model file may ask for: the vertices and indices its meshes make, however few bytes ask
// for them, and how deep its nodes nest.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/assets/ModelTemplate.h"
#include "platform/graphics/Mesh.h"
#include "support/TestFiles.h"

namespace ts {
namespace {

using testing::BuildModel;
using testing::EncodeGlb;
using testing::TwoPieceBody;

// A root with one piece per mesh; every mesh has `primitives` primitives that all use the same three
// accessors: `vertices` positions, as many texture coordinates, and `indices` byte indices 0, 1, 2
// over and over (no index list when 0: the vertices in order make the triangles).
tinygltf::Model SharedAccessorModel(std::size_t vertices, std::size_t indices, int primitives,
                                    int meshes = 1) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    tinygltf::Buffer buffer;
    buffer.data.resize(vertices * 20);
    for (std::size_t i = 0; i < vertices; ++i) {
        const float position[3] = {static_cast<float>(i % 97), static_cast<float>(i % 89), 0};
        std::memcpy(buffer.data.data() + i * 12, position, sizeof position);
    }
    for (std::size_t i = 0; i < indices; ++i) buffer.data.push_back(static_cast<unsigned char>(i % 3));
    while (buffer.data.size() % 4 != 0) buffer.data.push_back(0);
    model.buffers.push_back(buffer);

    const auto view = [&](std::size_t offset, std::size_t length) {
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = offset;
        v.byteLength = length;
        model.bufferViews.push_back(v);
    };
    view(0, vertices * 12);
    view(vertices * 12, vertices * 8);
    const auto accessor = [&](int bufferView, int componentType, int type, std::size_t count) {
        tinygltf::Accessor a;
        a.bufferView = bufferView;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        model.accessors.push_back(a);
    };
    accessor(0, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
    accessor(1, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, vertices);
    if (indices > 0) {
        view(vertices * 20, indices);
        accessor(2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_SCALAR, indices);
    }

    tinygltf::Primitive primitive;
    primitive.attributes["POSITION"] = 0;
    primitive.attributes["TEXCOORD_0"] = 1;
    primitive.indices = indices > 0 ? 2 : -1;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Node root;
    root.name = "Body";
    model.nodes.push_back(root);
    for (int m = 0; m < meshes; ++m) {
        tinygltf::Mesh mesh;
        mesh.primitives.assign(static_cast<std::size_t>(primitives), primitive);
        model.meshes.push_back(mesh);
        tinygltf::Node piece;
        piece.name = "Piece_" + std::to_string(m);
        piece.mesh = m;
        model.nodes[0].children.push_back(static_cast<int>(model.nodes.size()));
        model.nodes.push_back(piece);
    }
    tinygltf::Scene scene;
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    return model;
}

// A picture embedded in the model, of `bytes` bytes: pieces never show it, and one over 16 MiB makes
// the model refused.
TEST(ModelLimits, AModelWithAnEmbeddedPictureOver16MiBIsRefused) {
    for (const auto& [bytes, loads] : {std::pair<std::size_t, bool>{1 << 20, true}, {(16 << 20) + 4, false}}) {
        tinygltf::Model model = SharedAccessorModel(3, 3, 1);
        tinygltf::Buffer& buffer = model.buffers[0];
        const std::size_t offset = buffer.data.size();
        buffer.data.resize(offset + bytes, 0x42);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = offset;
        view.byteLength = bytes;
        model.bufferViews.push_back(view);
        tinygltf::Image image;
        image.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
        image.mimeType = "image/png";
        model.images.push_back(image);
        const auto glb = EncodeGlb(model);
        EXPECT_EQ(ModelTemplate::FromGlb(glb, "x") != nullptr, loads) << bytes << " bytes";
    }
}

struct Demand {
    const char* what;
    std::size_t vertices;  // in the shared accessor
    std::size_t indices;   // in the shared index accessor; 0: none
    int primitives;        // per mesh
    int meshes;
    bool loads;
};

TEST(ModelLimits, AModelMakesAtMostAMillionVerticesAndThreeMillionIndices) {
    const Demand demands[] = {
        {"a million vertices from one shared accessor", 10'000, 3, 100, 1, true},
        {"one primitive more", 10'000, 3, 101, 1, false},
        {"over the limit across meshes", 10'000, 3, 51, 2, false},
        {"three million indices from one shared accessor", 3, 300'000, 10, 1, true},
        {"one primitive more of indices", 3, 300'000, 11, 1, false},
        {"vertices in order without an index list", 9'999, 0, 100, 1, true},
        {"vertices in order, one primitive more", 9'999, 0, 101, 1, false},
        {"a single accessor larger than the limit", 1'000'002, 3, 1, 1, false},
    };
    for (const Demand& d : demands) {
        const auto bytes = EncodeGlb(SharedAccessorModel(d.vertices, d.indices, d.primitives, d.meshes));
        const auto model = ModelTemplate::FromGlb(bytes, "x");
        EXPECT_EQ(model != nullptr, d.loads) << d.what << " (" << bytes.size() << " bytes)";
        if (!model || !d.loads) continue;
        ASSERT_EQ(model->Meshes().size(), 1u) << d.what;
        const Mesh& mesh = *model->Meshes()[0];
        const std::size_t copies = static_cast<std::size_t>(d.primitives);
        EXPECT_EQ(mesh.positions.size(), d.vertices * copies) << d.what;
        EXPECT_EQ(mesh.uvs.size(), d.vertices * copies) << d.what;
        ASSERT_EQ(mesh.indices.size(), (d.indices > 0 ? d.indices : d.vertices) * copies) << d.what;
        // Each copy's indices point at its own copy of the vertices.
        const auto lastCopy = static_cast<std::uint32_t>(d.vertices * (copies - 1));
        EXPECT_EQ(mesh.indices.back(), lastCopy + (d.indices > 0 ? 2 : d.vertices - 1)) << d.what;
        EXPECT_EQ(mesh.positions[lastCopy + 1], mesh.positions[1]) << d.what;
    }
}

TEST(ModelLimits, NodesNestAtMostSixtyFourLevels) {
    // The body's root is level 1 and its first piece level 2; a chain of empty nodes hangs under it.
    for (const std::size_t levels : {64, 65, 100'000}) {
        tinygltf::Model model = BuildModel(TwoPieceBody());
        int parent = 1;
        for (std::size_t level = 3; level <= levels; ++level) {
            tinygltf::Node node;
            node.name = "Link " + std::to_string(level);
            const int self = static_cast<int>(model.nodes.size());
            model.nodes.push_back(node);
            model.nodes[static_cast<std::size_t>(parent)].children.push_back(self);
            parent = self;
        }
        const auto loaded = ModelTemplate::FromGlb(EncodeGlb(model), "x");
        if (levels <= 64) {
            ASSERT_NE(loaded, nullptr) << levels << " levels";
            EXPECT_EQ(loaded->Nodes().size(), model.nodes.size());
        } else {
            EXPECT_EQ(loaded, nullptr) << levels << " levels";
        }
    }
}

// A .glb of only a JSON chunk: a root node without a mesh, named `name`, whose asset carries
// `extras` lists nested `depth` deep.
std::vector<std::uint8_t> GlbWithExtras(std::size_t depth, const std::string& name = "Body") {
    std::string json = R"({"asset":{"version":"2.0","extras":)" + std::string(depth, '[') +
                       std::string(depth, ']') +
                       R"(},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"name":")" + name + R"("}]})";
    while (json.size() % 4 != 0) json += ' ';
    std::vector<std::uint8_t> glb;
    const auto word = [&glb](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) glb.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    word(0x46546C67);  // "glTF"
    word(2);
    word(static_cast<std::uint32_t>(20 + json.size()));
    word(static_cast<std::uint32_t>(json.size()));
    word(0x4E4F534A);  // "JSON"
    glb.insert(glb.end(), json.begin(), json.end());
    return glb;
}

TEST(ModelLimits, TheFilesJsonNestsAtMostSixtyFourLevels) {
    // The document and its asset are two levels; the extras add theirs.
    EXPECT_NE(ModelTemplate::FromGlb(GlbWithExtras(62), "x"), nullptr);
    EXPECT_EQ(ModelTemplate::FromGlb(GlbWithExtras(63), "x"), nullptr);
    EXPECT_EQ(ModelTemplate::FromGlb(GlbWithExtras(100'000), "x"), nullptr) << "deep enough for the stack";
    // Brackets inside strings are text, escaped quotes included.
    const auto named = ModelTemplate::FromGlb(GlbWithExtras(1, R"(\"[)" + std::string(500, '[')), "x");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->Nodes()[0].name, "\"[" + std::string(500, '['));
}

}  // namespace
}  // namespace ts
