// Model files are outside input: random bytes, cut-off files and models whose parts point outside
// their data must give nullptr, never a crash or a read past a buffer.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "support/TestFiles.h"
#include "platform/assets/ModelTemplate.h"
#include "platform/assets/Resources.h"

namespace ts {
namespace {

using testing::BuildModel;
using testing::EncodeGlb;
using testing::TwoPieceBody;

// Runs tinygltf alone, with its default settings and none of the model loader's own checks, and
// drops its error and warning texts. The tests below use it to show that an input gets through the
// parser, so that a nullptr from FromGlb must come from the loader's own checks.
bool TinygltfAccepts(const std::vector<std::uint8_t>& bytes) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    return loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                       static_cast<unsigned>(bytes.size()));
}

// The control for this group: the other tests built on this model expect only nullptr, so they
// would pass just as well if the loader refused every file. If this one fails, their results mean
// nothing.
TEST(MalformedModel, TheWellFormedBaselineLoads) {
    EXPECT_NE(ModelTemplate::FromGlb(EncodeGlb(BuildModel(TwoPieceBody())), "x"), nullptr);
}

TEST(MalformedModel, BytesThatAreNotAModelGiveNull) {
    // The fixed seed gives the same bytes on every run, so an input number in a failure message
    // can be reproduced.
    std::mt19937 random(12345);
    std::vector<std::vector<std::uint8_t>> inputs = {{}, {'g', 'l', 'T', 'F'}};
    // The sizes sit around the .glb layout: 11 is one byte short of the 12-byte file header, 12 is
    // that header alone, and 20 adds the 8 bytes that open a chunk.
    for (const std::size_t size : {1, 11, 12, 20, 64, 1000, 5000}) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        // Stored as a copy, so the plain noise stays in the list when the header is written over
        // its start below.
        inputs.push_back(bytes);
        // The same noise behind a real header: magic "glTF", version 2, and the length as given.
        if (size >= 20) {
            // The length is little-endian and its upper two bytes are zero, which holds for sizes
            // up to 65535: 5000 is 0x1388, written as 0x88, 0x13, 0, 0. With a matching length,
            // refusal has to come from what follows the header.
            const std::uint8_t header[12] = {'g',
                                             'l',
                                             'T',
                                             'F',
                                             2,
                                             0,
                                             0,
                                             0,
                                             static_cast<std::uint8_t>(size & 0xff),
                                             static_cast<std::uint8_t>(size >> 8),
                                             0,
                                             0};
            std::copy(std::begin(header), std::end(header), bytes.begin());
            inputs.push_back(bytes);
        }
    }
    // Sound JSON, so what it lacks is the binary header and chunks rather than any content.
    const std::string json = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{}]})";
    inputs.emplace_back(json.begin(), json.end());  // a text glTF is not a .glb
    // Inputs 0 and 1 are the two literals, 2 to 4 the sizes below 20, 5 to 12 plain and headed
    // noise in turn for sizes 20 to 5000, and 13 the JSON text.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(ModelTemplate::FromGlb(inputs[i], "x"), nullptr) << "input " << i;
}

TEST(MalformedModel, CutOffFilesGiveNull) {
    const std::vector<std::uint8_t> whole = EncodeGlb(BuildModel(TwoPieceBody()));
    // The step grows with the length: every length from 0 to 8 is tried, then 10, 12, 14, 16, 19
    // and so on. That is dense over the headers and sparse over the long data, which keeps the
    // number of loads small.
    for (std::size_t length = 0; length < whole.size(); length += 1 + length / 8) {
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(ModelTemplate::FromGlb(cut, "x"), nullptr) << "cut at " << length << " of " << whole.size();
    }
    // The growing steps can jump over the longest cut, so the file short of just one byte is tried
    // by itself.
    const std::vector<std::uint8_t> lastByteMissing(whole.begin(), whole.end() - 1);
    EXPECT_EQ(ModelTemplate::FromGlb(lastByteMissing, "x"), nullptr);
}

// One way to spoil the well-formed model. The change is made to the model before it is encoded, so
// the fault lies in what the parts say of each other, not in the file's framing.
struct Damage {
    const char* what;
    std::function<void(tinygltf::Model&)> apply;
    bool tinygltfAccepts;  // the damage gets past tinygltf's own checks: ours must catch it
};

// Several rows rest on sizes. A position takes 12 bytes, so a count of SIZE_MAX / 2 times 12 does
// not fit in size_t, and a check that multiplies first could see a small number. Six 16-bit
// indices take 12 bytes, so starting 10 before the view's end runs one index over. Read as 32-bit,
// the neighbouring indices 0 and 1 become 65536, far past the vertices.
TEST(MalformedModel, PartsPointingOutsideTheirDataGiveNull) {
    // Accessors 0, 1, 2 are the first piece's positions, texture coordinates and indices; views 0,
    // 1, 2 hold all positions, all coordinates and all indices.
    const Damage damages[] = {
        {"index accessor counts past its view", [](auto& m) { m.accessors[2].count = 1000; }, true},
        {"index accessor starts past its view", [](auto& m) { m.accessors[2].byteOffset = 4096; }, true},
        {"index accessor ends one element past its view",
         [](auto& m) { m.accessors[5].byteOffset = m.bufferViews[2].byteLength - 10; }, true},
        {"index view reaches past the buffer", [](auto& m) { m.bufferViews[2].byteLength += 64; }, true},
        {"view starts past the buffer", [](auto& m) { m.bufferViews[0].byteOffset = 1u << 30; }, true},
        {"index values past the vertices",
         [](auto& m) { m.accessors[2].componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT; }, true},
        // The next two read only bytes inside the buffer, good values all: only the view's end tells.
        {"index view shorter than its accessor", [](auto& m) { m.bufferViews[2].byteLength = 16; }, true},
        {"position view shorter than its accessor", [](auto& m) { m.bufferViews[0].byteLength = 60; }, true},
        {"index value past the vertices",
         [](auto& m) { m.buffers[0].data[m.bufferViews[2].byteOffset] = 200; }, true},
        {"position count past its view", [](auto& m) { m.accessors[3].count = 9; }, true},
        {"huge count that would wrap", [](auto& m) { m.accessors[0].count = SIZE_MAX / 2; }, true},
        {"stride shorter than a position", [](auto& m) { m.bufferViews[0].byteStride = 4; }, false},
        {"positions of the wrong type", [](auto& m) { m.accessors[0].type = TINYGLTF_TYPE_VEC2; }, true},
        {"indices as floats", [](auto& m) { m.accessors[2].componentType = TINYGLTF_COMPONENT_TYPE_FLOAT; },
         true},
        {"coordinates for fewer vertices", [](auto& m) { m.accessors[1].count = 3; }, true},
        {"accessor of a missing view", [](auto& m) { m.accessors[0].bufferView = 7; }, false},
        {"primitive naming a missing accessor", [](auto& m) { m.meshes[0].primitives[0].indices = 99; },
         false},
        {"primitive without positions",
         [](auto& m) { m.meshes[0].primitives[0].attributes.erase("POSITION"); }, true},
        {"triangle list of 5 indices", [](auto& m) { m.accessors[2].count = 5; }, true},
        {"node naming a missing mesh", [](auto& m) { m.nodes[1].mesh = 42; }, true},
        {"child naming a missing node", [](auto& m) { m.nodes[0].children.push_back(17); }, true},
        {"node loop", [](auto& m) { m.nodes[2].children.push_back(0); }, true},
        {"node under two parents", [](auto& m) { m.nodes[1].children.push_back(2); }, true},
        {"no scenes",
         [](auto& m) {
             // The default scene is unset too, so this row has no scene at all rather than a
             // default naming a missing one, which has its own row.
             m.scenes.clear();
             m.defaultScene = -1;
         },
         true},
        {"scene without nodes", [](auto& m) { m.scenes[0].nodes.clear(); }, false},
        {"default scene missing", [](auto& m) { m.defaultScene = 3; }, true},
        {"no nodes at all",
         [](auto& m) {
             m.nodes.clear();
             m.meshes.clear();
         },
         true},
        {"sparse accessor",
         [](auto& m) {
             // One replaced position: index 0 read from the index view, the value from the positions.
             auto& sparse = m.accessors[0].sparse;
             // Both views exist and the offsets are at their starts, so the row tests the use of
             // sparse data itself, not a range error.
             sparse.isSparse = true;
             sparse.count = 1;
             sparse.indices.bufferView = 2;
             sparse.indices.byteOffset = 0;
             sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
             sparse.values.bufferView = 0;
             sparse.values.byteOffset = 0;
         },
         true},
        {"translation of two numbers",
         [](auto& m) {
             // tinygltf keeps a translation as a vector of any length, so the loader has to check
             // for three numbers before reading the third.
             m.nodes[1].translation = {1, 2};
         },
         true},
        {"primitive naming a missing material", [](auto& m) { m.meshes[0].primitives[0].material = 5; },
         true},
    };
    for (const Damage& damage : damages) {
        // Built afresh for each row, so that damages never add up and each nullptr belongs to one
        // cause.
        tinygltf::Model model = BuildModel(TwoPieceBody());
        damage.apply(model);
        const std::vector<std::uint8_t> bytes = EncodeGlb(model);
        // If tinygltf began to refuse such a file itself, the nullptr below would still come, but
        // the loader's own check would no longer be exercised. Rows marked false are not checked
        // here.
        if (damage.tinygltfAccepts) {
            EXPECT_TRUE(TinygltfAccepts(bytes)) << damage.what << " no longer reaches us";
        }
        EXPECT_EQ(ModelTemplate::FromGlb(bytes, "x"), nullptr) << damage.what;
    }
}

// A .glb of only a JSON chunk: one piece of one triangle whose three positions come from `uri`.
std::vector<std::uint8_t> TriangleWithBufferAt(const std::string& uri) {
    // The buffer is 36 bytes: 3 positions of 3 floats of 4 bytes. The uri is pasted in as it
    // stands, so it must need no JSON escaping.
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
                       R"("nodes":[{"name":"Body","children":[1]},{"name":"Piece","mesh":0}],)"
                       R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
                       R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
                       R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
                       R"("buffers":[{"byteLength":36,"uri":")" +
                       uri + R"("}]})";
    while (json.size() % 4 != 0) json += ' ';
    // Appends the lowest byte first, as .glb requires: 0x46546C67 goes out as 67 6C 54 46, which
    // reads "glTF".
    const auto word = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::vector<std::uint8_t> glb;
    word(glb, 0x46546C67);  // "glTF"
    word(glb, 2);
    // The total counts the 12-byte file header, the 8-byte chunk header and the padded JSON, so
    // the padding must come first: 401 characters become 404, giving a total of 424 and a chunk
    // length of 404.
    word(glb, static_cast<std::uint32_t>(20 + json.size()));
    word(glb, static_cast<std::uint32_t>(json.size()));
    word(glb, 0x4E4F534A);  // "JSON"
    glb.insert(glb.end(), json.begin(), json.end());
    return glb;
}

TEST(MalformedModel, BuffersInOutsideFilesAreNeverRead) {
    // 36 zero bytes are three valid positions, in the file and in the data URI alike.
    testing::ScratchFolder folder;
    const std::filesystem::path outside = folder.Path() / "elsewhere.bin";
    // Exactly the byteLength the JSON declares, so the file's size gives no reason to refuse it.
    testing::WriteFile(outside, std::vector<std::uint8_t>(36, 0));
    const std::string zeros =
        "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    // Shows that the hand-built .glb is sound, which leaves the place of the buffer as the
    // difference in the cases below.
    EXPECT_NE(ModelTemplate::FromGlb(TriangleWithBufferAt(zeros), "x"), nullptr);
    // tinygltf left to itself would read the file; the model loader must not.
    const std::vector<std::uint8_t> external = TriangleWithBufferAt(outside.string());
    // A nullptr alone could also mean that the file was not found; this shows that it can be found
    // and read through that uri.
    EXPECT_TRUE(TinygltfAccepts(external));
    EXPECT_EQ(ModelTemplate::FromGlb(external, "x"), nullptr);
    EXPECT_EQ(ModelTemplate::FromGlb(TriangleWithBufferAt("../../../../etc/passwd"), "x"), nullptr);
}

TEST(MalformedModel, ResourcesGiveNullForABrokenModelFile) {
    testing::ScratchFolder folder;
    Resources resources;
    resources.SetRoot(folder.Path());
    std::vector<std::uint8_t> bytes = EncodeGlb(BuildModel(TwoPieceBody()));
    // Keeps the front half, so the file still opens with its real header but ends early.
    bytes.resize(bytes.size() / 2);
    testing::WriteFile(folder.Path() / "Objects/0.glb", bytes);
    EXPECT_EQ(resources.LoadTemplate("Objects/0"), nullptr);
    std::filesystem::create_directories(folder.Path() / "Objects/1.glb");  // a folder, not a file
    EXPECT_EQ(resources.LoadTemplate("Objects/1"), nullptr);
}

}  // namespace
}  // namespace ts
