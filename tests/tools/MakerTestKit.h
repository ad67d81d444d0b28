#pragma once
// Helpers shared by the puzzle maker tests: synthetic pictures, reading a .glb back into plain pieces,
// and locating points in pieces.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "puzzlemaker/Picture.h"

namespace ts::maker::testkit {

using Rgba = std::array<std::uint8_t, 4>;

Picture MakePicture(int width, int height, const std::function<Rgba(int x, int y)>& pixel);

// A disc of radius `radius` pixels centred in a side x side picture on a transparent background; each
// opaque pixel's colour encodes its own position (red, green: x, y; blue: their high bits), so a wrong
// texture coordinate shows up as a wrong colour.
Picture Disc(int side, double radius);

bool WritePng(const std::filesystem::path& path, const Picture& picture);
// The picture's colours without its alpha channel: an RGB PNG.
bool WriteRgbPng(const std::filesystem::path& path, const Picture& picture);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// One piece as the game sees it after loading: its node's translation and its mesh.
struct LoadedPiece {
    std::string name;
    std::array<double, 3> translation{};
    bool hasRotationOrScale = false;
    std::vector<std::array<float, 3>> positions;  // relative to the translation
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::uint32_t> indices;  // triangle list
    int mode = -1;
    int material = -1;
    std::array<double, 3> accessorMin{}, accessorMax{};  // POSITION min and max as written
};

struct LoadedModel {
    std::size_t sceneRoots = 0;  // nodes of the default scene
    std::string rootName;
    std::vector<LoadedPiece> pieces;  // the root's children in order
    std::size_t images = 0, textures = 0, materials = 0;
};

// Reads a .glb the way the game does (tinygltf); nothing on failure, with the reason in `error`.
std::optional<LoadedModel> LoadGlb(const std::vector<std::uint8_t>& bytes, std::string* error);

// Each piece's bounds in model space (min x, min y, max x, max y), widened by `slack`, to skip far pieces.
using Bounds = std::array<double, 4>;
std::vector<Bounds> PieceBounds(const LoadedModel& model, double slack);
inline bool InBounds(const Bounds& b, std::array<double, 2> p) {
    return p[0] >= b[0] && p[1] >= b[1] && p[0] <= b[2] && p[1] <= b[3];
}

// Model-space position (x, y) of a point of the picture given in pixels from the top-left, for a
// picture of the given pixel size spanning `size` units along its longer side.
std::array<double, 2> PixelToModel(double px, double py, int width, int height, double size);

// Where p lies in a piece: inside one of its triangles, with the texture coordinate interpolated there.
// `slack` widens (positive) or narrows (negative) every triangle by that many model units.
std::optional<std::array<double, 2>> UvAt(const LoadedPiece& piece, std::array<double, 2> p, double slack);

}  // namespace ts::maker::testkit
