/*
 * Builds synthetic RGBA pictures, writes them as PNG, and turns binary glTF bytes back into plain
 * vertex and index lists that can be queried by position. Model data flows from LoadGlb to
 * PieceBounds, whose boxes let a caller reject distant pieces cheaply, and to UvAt, which does the
 * exact triangle lookup. PixelToModel supplies the query points by converting top-left pixel
 * coordinates into the centred, y-up space that the other two work in. The functions keep no state
 * between calls and return their results by value.
 */
#include "MakerTestKit.h"

#include <stb/stb_image_write.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ts::maker::testkit {

// Calls `pixel` once per position, row by row from the top, and stores the result at byte (y *
// width + x) * 4. In a picture 96 wide, pixel (2, 1) starts at byte 392.
Picture MakePicture(int width, int height, const std::function<Rgba(int x, int y)>& pixel) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    // The cast makes the whole product std::size_t, so a large picture does not overflow int.
    picture.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixel(x, y);
            std::copy(c.begin(), c.end(),
                      picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 4);
        }
    }
    return picture;
}

Picture Disc(int side, double radius) {
    return MakePicture(side, side, [&](int x, int y) -> Rgba {
        // Distances are taken from pixel centres, which keeps the disc symmetric: with side 64,
        // columns 31 and 32 lie at dx -0.5 and +0.5.
        const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r <= radius) {
            // Blue holds bits 8 to 11 of x in its low half and those of y in its high half, so
            // colours are unique up to 4096 pixels a side. Pixel (300, 500) becomes red 44, green
            // 244, blue 17.
            return {static_cast<std::uint8_t>(x & 255), static_cast<std::uint8_t>(y & 255),
                    static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4)), 255};
        }
        if (r <= radius + 1) return {0, 0, 0, 5};  // a faint fringe, below the opaque threshold
        return {0, 0, 0, 0};
    });
}

bool WritePng(const std::filesystem::path& path, const Picture& picture) {
    // The last argument is the row stride in bytes; rows are stored without padding. stb returns 0
    // on failure.
    return stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                          picture.width * 4) != 0;
}

bool WriteRgbPng(const std::filesystem::path& path, const Picture& picture) {
    std::vector<std::uint8_t> rgb;
    // Every fourth byte is alpha and is skipped, so the remaining bytes form rows of width * 3.
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
        if (i % 4 != 3) rgb.push_back(picture.rgba[i]);
    }
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(), picture.width * 3) != 0;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    // Reading through the stream buffer keeps whitespace bytes. A file that cannot be opened gives
    // an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// Element `k` of an accessor as `n` floats or as an unsigned integer, honouring the view's stride.
const unsigned char* Element(const tinygltf::Model& model, const tinygltf::Accessor& accessor, std::size_t k,
                             std::size_t elementSize) {
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    // A stride of 0 means tightly packed elements, so the element size takes its place: 12-byte
    // positions put element 3 at 36 bytes past the start.
    const std::size_t stride = view.byteStride ? view.byteStride : elementSize;
    return model.buffers[static_cast<std::size_t>(view.buffer)].data.data() + view.byteOffset +
           accessor.byteOffset + k * stride;
}

}  // namespace

// `error` must not be null, as the checks below write through it. The first failing check abandons
// the whole model; no partly filled result is returned.
std::optional<LoadedModel> LoadGlb(const std::vector<std::uint8_t>& bytes, std::string* error) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string warning;
    if (!loader.LoadBinaryFromMemory(&model, error, &warning, bytes.data(),
                                     static_cast<unsigned>(bytes.size()))) {
        return std::nullopt;
    }
    // tinygltf leaves defaultScene negative when the file names none; the first scene is used
    // then.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (model.scenes.empty() || model.scenes[static_cast<std::size_t>(sceneIndex)].nodes.empty()) {
        *error = "no scene with a root node";
        return std::nullopt;
    }
    const tinygltf::Scene& scene = model.scenes[static_cast<std::size_t>(sceneIndex)];
    LoadedModel loaded;
    loaded.sceneRoots = scene.nodes.size();
    loaded.images = model.images.size();
    loaded.textures = model.textures.size();
    loaded.materials = model.materials.size();
    // Only the first root is followed. `sceneRoots` records how many there were, so a caller can
    // check that nothing else hangs beside it.
    const tinygltf::Node& root = model.nodes[static_cast<std::size_t>(scene.nodes[0])];
    loaded.rootName = root.name;
    for (const int child : root.children) {
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(child)];
        LoadedPiece piece;
        piece.name = node.name;
        // A node may omit its translation; the piece then keeps the zero default.
        if (node.translation.size() == 3) {
            piece.translation = {node.translation[0], node.translation[1], node.translation[2]};
        }
        // Only noted, not applied: PieceBounds and UvAt move positions by the translation alone,
        // so their answers hold only for pieces where this is false.
        piece.hasRotationOrScale = !node.rotation.empty() || !node.scale.empty() || !node.matrix.empty();
        // The mesh index is tested first because a node without a mesh has a negative one, which
        // must not reach the lookup.
        if (node.mesh < 0 || model.meshes[static_cast<std::size_t>(node.mesh)].primitives.size() != 1) {
            *error = "piece " + node.name + " has no single-primitive mesh";
            return std::nullopt;
        }
        const tinygltf::Primitive& primitive =
            model.meshes[static_cast<std::size_t>(node.mesh)].primitives[0];
        piece.mode = primitive.mode;
        piece.material = primitive.material;
        const auto position = primitive.attributes.find("POSITION");
        const auto uv = primitive.attributes.find("TEXCOORD_0");
        if (position == primitive.attributes.end() || uv == primitive.attributes.end() ||
            primitive.indices < 0) {
            *error = "piece " + node.name + " lacks POSITION, TEXCOORD_0 or indices";
            return std::nullopt;
        }
        const tinygltf::Accessor& pa = model.accessors[static_cast<std::size_t>(position->second)];
        const tinygltf::Accessor& ua = model.accessors[static_cast<std::size_t>(uv->second)];
        const tinygltf::Accessor& ia = model.accessors[static_cast<std::size_t>(primitive.indices)];
        // Equal position and texture coordinate counts let one index address both arrays, and
        // three min and max values are required before the copy below reads them.
        if (pa.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || pa.type != TINYGLTF_TYPE_VEC3 ||
            ua.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || ua.type != TINYGLTF_TYPE_VEC2 ||
            ia.type != TINYGLTF_TYPE_SCALAR || pa.count != ua.count || pa.minValues.size() != 3 ||
            pa.maxValues.size() != 3) {
            *error = "piece " + node.name + " has unexpected accessor types";
            return std::nullopt;
        }
        for (int a = 0; a < 3; ++a) {
            piece.accessorMin[static_cast<std::size_t>(a)] = pa.minValues[static_cast<std::size_t>(a)];
            piece.accessorMax[static_cast<std::size_t>(a)] = pa.maxValues[static_cast<std::size_t>(a)];
        }
        for (std::size_t k = 0; k < pa.count; ++k) {
            std::array<float, 3> p{};
            // memcpy avoids reading floats through a byte pointer that may not be aligned for
            // them.
            std::memcpy(p.data(), Element(model, pa, k, 12), 12);
            piece.positions.push_back(p);
            std::array<float, 2> t{};
            std::memcpy(t.data(), Element(model, ua, k, 8), 8);
            piece.uvs.push_back(t);
        }
        for (std::size_t k = 0; k < ia.count; ++k) {
            std::uint32_t index = 0;
            // 16-bit indices are widened so that callers see one index type; widths other than 16
            // and 32 bits are refused.
            if (ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                std::uint16_t i16 = 0;
                std::memcpy(&i16, Element(model, ia, k, 2), 2);
                index = i16;
            } else if (ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                std::memcpy(&index, Element(model, ia, k, 4), 4);
            } else {
                *error = "piece " + node.name + " has unexpected index type";
                return std::nullopt;
            }
            piece.indices.push_back(index);
        }
        loaded.pieces.push_back(std::move(piece));
    }
    return loaded;
}

std::vector<Bounds> PieceBounds(const LoadedModel& model, double slack) {
    std::vector<Bounds> bounds;
    for (const LoadedPiece& piece : model.pieces) {
        // The box starts inside out so that the first position replaces all four limits. A piece
        // without positions keeps it, and InBounds then matches no point. Boxes come out in the
        // order of `model.pieces`.
        Bounds b{1e9, 1e9, -1e9, -1e9};
        for (const auto& q : piece.positions) {
            b[0] = std::min(b[0], q[0] + piece.translation[0] - slack);
            b[1] = std::min(b[1], q[1] + piece.translation[1] - slack);
            b[2] = std::max(b[2], q[0] + piece.translation[0] + slack);
            b[3] = std::max(b[3], q[1] + piece.translation[1] + slack);
        }
        bounds.push_back(b);
    }
    return bounds;
}

std::array<double, 2> PixelToModel(double px, double py, int width, int height, double size) {
    // One scale serves both axes, so pixels stay square. For 64 x 32 and size 6 it is 0.09375,
    // which puts the top-left corner (0, 0) at (-3, 1.5).
    const double scale = size / std::max(width, height);
    return {(px - width / 2.0) * scale, (height / 2.0 - py) * scale};
}

// Tries the triangles in index order and answers from the first that holds p; nullopt means none
// does.
std::optional<std::array<double, 2>> UvAt(const LoadedPiece& piece, std::array<double, 2> p, double slack) {
    for (std::size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
        std::array<std::array<double, 2>, 3> v{};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& q = piece.positions[piece.indices[t + k]];
            v[k] = {q[0] + piece.translation[0], q[1] + piece.translation[1]};
        }
        // Signed distances to the three edges, positive inside for a counter-clockwise triangle.
        const double area2 =
            (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[1][1] - v[0][1]) * (v[2][0] - v[0][0]);
        // Skips clockwise and flat triangles. A positive area also means that no edge has zero
        // length, so both divisions below are defined.
        if (area2 <= 0) continue;
        std::array<double, 3> weight{};
        bool inside = true;
        for (std::size_t k = 0; k < 3; ++k) {
            // Edge k is the one opposite corner k, so its cross product over area2 is that
            // corner's barycentric weight: 1 at the corner, 0 on the edge.
            const auto& a = v[(k + 1) % 3];
            const auto& b = v[(k + 2) % 3];
            const double cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
            const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
            // Dividing by the edge length gives a distance in model units, so `slack` means the
            // same for large and small triangles. A slack of -1e-5 rejects points closer than 1e-5
            // to an edge.
            if (cross / length < -slack) inside = false;
            weight[k] = cross / area2;
        }
        if (!inside) continue;
        std::array<double, 2> uv{};
        for (std::size_t k = 0; k < 3; ++k) {
            // In the band added by a positive slack a weight can be slightly negative; the
            // coordinate is then extrapolated linearly past the edge.
            uv[0] += weight[k] * piece.uvs[piece.indices[t + k]][0];
            uv[1] += weight[k] * piece.uvs[piece.indices[t + k]][1];
        }
        return uv;
    }
    return std::nullopt;
}

}  // namespace ts::maker::testkit
