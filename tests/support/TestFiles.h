#pragma once
// Files tests write for themselves: small binary glTF models made with tinygltf, PNG
// pictures made with stb, and a scratch folder per test.
#include <tiny_gltf.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ts::testing {

// One node of a test model: a flat square piece of half size `half` around its own origin (no mesh
// when half is 0), placed by translation and optional rotation and scale, with children of its own.
struct TestNode {
    std::string name{};
    Vec3 translation{0, 0, 0};
    std::optional<Quat> rotation{};
    std::optional<Vec3> scale{};
    float half = 0.5f;
    std::vector<TestNode> children{};
};

struct TestModelOptions {
    int indexType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    bool withMaterial = false;  // a glTF material with a base colour, used by every piece
};

// The model: scene 0 holds `root`; nodes in depth-first order, parents first. Every mesh has one
// accessor of positions, one of texture coordinates and one of indices, in that order, in views 0, 1
// and 2 of buffer 0.
tinygltf::Model BuildModel(const TestNode& root, const TestModelOptions& options = {});
std::vector<std::uint8_t> EncodeGlb(const tinygltf::Model& model);

// Two pieces under a root "Body" at (0, 0, 1): "Piece_0" at (-1, 0.5, 0), "Piece_1" at (1.5, -0.5, 0)
// turned 90° about z and scaled by 2.
TestNode TwoPieceBody();

// A PNG of width × height pixels, rows given top first, 4 bytes each, or `channels` bytes each.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& pixels,
                                    int channels = 4);

void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
void WriteFile(const std::filesystem::path& file, const std::string& text);

// An empty folder for one test, removed when it goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace ts::testing
