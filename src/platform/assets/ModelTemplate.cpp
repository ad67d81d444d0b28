#include "platform/assets/ModelTemplate.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"

namespace ts {

namespace {

// A model whose file is this large is not one of ours; tinygltf takes its length as 32 bits.
constexpr std::size_t kMaxModelBytes = std::size_t{256} << 20;
// What one model may make, over all its meshes: primitives that share an accessor each make their
// own copy of it, so a small file could otherwise ask for any amount. Our largest puzzle makes a
// few thousand of each.
constexpr std::size_t kMaxModelVertices = 1'000'000;
constexpr std::size_t kMaxModelIndices = 3'000'000;
// Nodes nest at most this many levels, the root being level 1: the pieces become scene objects, and
// every walk over the scene's tree recurses once per level.
constexpr std::size_t kMaxNodeDepth = 64;
// The glTF's own JSON nests a few levels (a node's matrix is the fourth); designers' "extras" may
// add some, never this many.
constexpr std::size_t kMaxJsonDepth = 64;

// tinygltf must never touch the file system on behalf of a model file: a buffer or picture URI such
// as "../../somewhere" would otherwise be read relative to the working folder.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& path, void*) {
    return path;
}
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string&, void*) {
    if (err) *err = "external files are not read";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Embedded pictures are left undecoded: pieces take the puzzle's picture from the material instead.
// A model with one larger than kMaxEmbeddedPictureBytes is refused: nothing of the game's is, and a
// file made of one (a 120 MB picture in a 168 MB model) took the load to a gigabyte.
constexpr int kMaxEmbeddedPictureBytes = 16 << 20;
bool SkipImage(tinygltf::Image*, const int, std::string* error, std::string*, int, int, const unsigned char*,
               int size, void*) {
    if (size <= kMaxEmbeddedPictureBytes) return true;
    if (error) *error = "an embedded picture over 16 MiB";
    return false;
}

// Where an accessor's elements lie: `count` elements of `elementSize` bytes, `stride` bytes apart,
// all of them inside the buffer.
struct ElementSpan {
    const unsigned char* first = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    std::size_t elementSize = 0;
    const unsigned char* At(std::size_t i) const { return first + i * stride; }
};

std::size_t ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        default:
            return 0;
    }
}

std::size_t ComponentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// The elements of accessor `index`, checked against its buffer view and buffer; nullopt when the
// accessor is missing, of another layout than asked, sparse, or reaches outside its data.
std::optional<ElementSpan> Elements(const tinygltf::Model& model, int index, int type) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) return std::nullopt;
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    if (accessor.type != type || accessor.sparse.isSparse) return std::nullopt;
    const std::size_t elementSize = ComponentCount(type) * ComponentSize(accessor.componentType);
    if (elementSize == 0) return std::nullopt;
    if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size())
        return std::nullopt;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) return std::nullopt;
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // The view inside its buffer, then the accessor's elements inside the view; every step is
    // written so that no sum can wrap.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) return std::nullopt;
    const std::size_t stride = view.byteStride == 0 ? elementSize : view.byteStride;
    if (stride < elementSize) return std::nullopt;
    ElementSpan span{data.data() + view.byteOffset + accessor.byteOffset, accessor.count, stride,
                     elementSize};
    if (accessor.byteOffset > view.byteLength) return std::nullopt;
    if (accessor.count == 0) return span;
    const std::size_t room = view.byteLength - accessor.byteOffset;
    if (room < elementSize || (accessor.count - 1) > (room - elementSize) / stride) return std::nullopt;
    return span;
}

float ReadFloat(const unsigned char* at) {
    float value;
    std::memcpy(&value, at, sizeof value);  // glTF is little-endian, as is every machine we build on
    return value;
}

std::optional<std::uint32_t> ReadIndex(const unsigned char* at, int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *at;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        default:
            return std::nullopt;
    }
}

// The model's accessors as the meshes use them, each read and checked once however many primitives
// share it, and the vertices and indices the meshes have made so far against the model's limits.
class AccessorReader {
public:
    explicit AccessorReader(const tinygltf::Model& model) : model_(model) {}

    // Each is nullptr when the accessor is malformed or holds more than a model may make.
    // Float VEC3 positions of accessor `index`.
    const std::vector<Vec3>* Positions(int index) {
        return Read(index, positions_, &ReadFloats<Vec3, TINYGLTF_TYPE_VEC3>);
    }
    // Float VEC2 texture coordinates of accessor `index`.
    const std::vector<Vec2>* Uvs(int index) {
        return Read(index, uvs_, &ReadFloats<Vec2, TINYGLTF_TYPE_VEC2>);
    }
    // Scalar indices of accessor `index`, with the largest of them.
    struct Indices {
        std::vector<std::uint32_t> values;
        std::uint32_t largest = 0;
    };
    const Indices* IndexList(int index) { return Read(index, indices_, &ReadIndices); }

    // Whether the model may make `vertices` and `indices` more; counts them when it may.
    bool Take(std::size_t vertices, std::size_t indices) {
        if (vertices > kMaxModelVertices - madeVertices_ || indices > kMaxModelIndices - madeIndices_)
            return false;
        madeVertices_ += vertices;
        madeIndices_ += indices;
        return true;
    }

private:
    template <class T, class Reader>
    const T* Read(int index, std::unordered_map<int, std::optional<T>>& cache, Reader reader) {
        auto [slot, fresh] = cache.try_emplace(index);
        if (fresh) slot->second = reader(model_, index);
        return slot->second ? &*slot->second : nullptr;
    }

    // The float vectors of accessor `index` (positions: VEC3, texture coordinates: VEC2).
    template <class V, int kType>
    static std::optional<std::vector<V>> ReadFloats(const tinygltf::Model& model, int index) {
        const auto span = Elements(model, index, kType);
        if (!span || span->count > kMaxModelVertices ||
            model.accessors[static_cast<std::size_t>(index)].componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
            return std::nullopt;
        std::vector<V> values(span->count);
        for (std::size_t i = 0; i < span->count; ++i) {
            const unsigned char* p = span->At(i);
            for (int k = 0; k < V::length(); ++k) values[i][k] = ReadFloat(p + 4 * k);
        }
        return values;
    }

    static std::optional<Indices> ReadIndices(const tinygltf::Model& model, int index) {
        const auto span = Elements(model, index, TINYGLTF_TYPE_SCALAR);
        if (!span || span->count > kMaxModelIndices) return std::nullopt;
        const int type = model.accessors[static_cast<std::size_t>(index)].componentType;
        Indices read;
        read.values.resize(span->count);
        for (std::size_t i = 0; i < span->count; ++i) {
            const auto value = ReadIndex(span->At(i), type);
            if (!value) return std::nullopt;
            read.values[i] = *value;
            read.largest = std::max(read.largest, *value);
        }
        return read;
    }

    const tinygltf::Model& model_;
    std::unordered_map<int, std::optional<std::vector<Vec3>>> positions_;
    std::unordered_map<int, std::optional<std::vector<Vec2>>> uvs_;
    std::unordered_map<int, std::optional<Indices>> indices_;
    std::size_t madeVertices_ = 0;
    std::size_t madeIndices_ = 0;
};

// One triangle primitive's data, checked: every index lies below the vertex count.
struct TrianglePrimitive {
    const std::vector<Vec3>* positions = nullptr;
    const std::vector<Vec2>* uvs = nullptr;            // none: all (0, 0)
    const AccessorReader::Indices* indices = nullptr;  // none: the vertices in order
    std::size_t IndexCount() const { return indices ? indices->values.size() : positions->size(); }
};

std::optional<TrianglePrimitive> CheckPrimitive(const tinygltf::Primitive& primitive,
                                                AccessorReader& accessors) {
    TrianglePrimitive checked;
    const auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) return std::nullopt;
    checked.positions = accessors.Positions(position->second);
    if (!checked.positions) return std::nullopt;
    const std::size_t vertexCount = checked.positions->size();
    if (const auto uv = primitive.attributes.find("TEXCOORD_0"); uv != primitive.attributes.end()) {
        checked.uvs = accessors.Uvs(uv->second);
        if (!checked.uvs || checked.uvs->size() != vertexCount) return std::nullopt;
    }
    if (primitive.indices >= 0) {
        checked.indices = accessors.IndexList(primitive.indices);
        if (!checked.indices || checked.indices->values.size() % 3 != 0) return std::nullopt;
        if (!checked.indices->values.empty() && checked.indices->largest >= vertexCount) return std::nullopt;
    } else if (vertexCount % 3 != 0) {
        return std::nullopt;
    }
    return checked;
}

// Appends a checked primitive to `mesh`, whose vertex count stays within 32 bits (the model's limits).
void AppendPrimitive(const TrianglePrimitive& primitive, Mesh& mesh) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), primitive.positions->begin(), primitive.positions->end());
    if (primitive.uvs)
        mesh.uvs.insert(mesh.uvs.end(), primitive.uvs->begin(), primitive.uvs->end());
    else
        mesh.uvs.resize(mesh.positions.size(), Vec2(0, 0));
    if (primitive.indices) {
        for (const std::uint32_t index : primitive.indices->values) mesh.indices.push_back(base + index);
    } else {
        for (std::size_t i = 0; i < primitive.positions->size(); ++i)
            mesh.indices.push_back(base + static_cast<std::uint32_t>(i));
    }
}

// One Mesh from all triangle primitives of a glTF mesh (other primitive modes are skipped); the
// material is that of the first triangle primitive. nullopt when any primitive is malformed or the
// model would make more than its limits; then nothing of the mesh is made.
std::optional<std::pair<std::shared_ptr<const Mesh>, int>> ConvertMesh(const tinygltf::Model& model,
                                                                       const tinygltf::Mesh& source,
                                                                       AccessorReader& accessors) {
    std::vector<TrianglePrimitive> primitives;
    std::size_t vertices = 0, indices = 0;
    int material = -1;
    for (const tinygltf::Primitive& primitive : source.primitives) {
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) continue;
        const auto checked = CheckPrimitive(primitive, accessors);
        if (!checked) return std::nullopt;
        if (primitives.empty()) material = primitive.material;
        // Counted as they come, so that neither sum can wrap.
        if (!accessors.Take(checked->positions->size(), checked->IndexCount())) return std::nullopt;
        vertices += checked->positions->size();
        indices += checked->IndexCount();
        primitives.push_back(*checked);
    }
    if (material < -1 || material >= static_cast<int>(model.materials.size())) return std::nullopt;
    auto mesh = std::make_shared<Mesh>();
    mesh->positions.reserve(vertices);
    mesh->uvs.reserve(vertices);
    mesh->indices.reserve(indices);
    for (const TrianglePrimitive& primitive : primitives) AppendPrimitive(primitive, *mesh);
    return std::pair<std::shared_ptr<const Mesh>, int>{std::move(mesh), material};
}

bool AllFinite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The node's placement relative to its parent; false for malformed values.
bool ReadPlacement(const tinygltf::Node& node, ModelTemplate::Node& out) {
    if (!AllFinite(node.translation) || !AllFinite(node.rotation) || !AllFinite(node.scale) ||
        !AllFinite(node.matrix))
        return false;
    if (node.matrix.size() == 16) {
        // Column-major, as glTF stores it: translation in the last column, the scaled axes before it.
        Mat4 m;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                m[c][r] = static_cast<float>(node.matrix[static_cast<std::size_t>(c * 4 + r)]);
        out.position = Vec3(m[3]);
        Vec3 axes[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
        out.scale = {glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])};
        if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0) out.scale.x = -out.scale.x;  // a mirror
        for (int i = 0; i < 3; ++i)
            if (out.scale[i] != 0) axes[i] /= out.scale[i];
        out.rotation = glm::normalize(glm::quat_cast(glm::mat3(axes[0], axes[1], axes[2])));
        if (!std::isfinite(out.rotation.w)) out.rotation = kIdentity;
        return true;
    }
    if (!node.matrix.empty()) return false;
    if (node.translation.size() == 3) {
        out.position = {static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                        static_cast<float>(node.translation[2])};
    } else if (!node.translation.empty()) {
        return false;
    }
    if (node.rotation.size() == 4) {  // glTF order: x, y, z, w
        const Quat q{static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                     static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])};
        out.rotation = glm::length(q) > 1e-6f ? glm::normalize(q) : kIdentity;
    } else if (!node.rotation.empty()) {
        return false;
    }
    if (node.scale.size() == 3) {
        out.scale = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                     static_cast<float>(node.scale[2])};
    } else if (!node.scale.empty()) {
        return false;
    }
    return true;
}

// Whether the JSON chunk of a .glb nests its lists and objects at most kMaxJsonDepth deep; true when
// there is no such chunk, which tinygltf refuses on its own. tinygltf converts "extras" and
// "extensions" recursively, so a deeper chunk would exhaust the stack.
bool JsonChunkNestsWithinLimit(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kHeader = 12, kChunkHeader = 8;
    if (bytes.size() < kHeader + kChunkHeader) return true;
    const auto word = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    const std::size_t length = std::min<std::size_t>(word(kHeader), bytes.size() - kHeader - kChunkHeader);
    std::size_t depth = 0;
    bool inString = false, escaped = false;
    for (const std::uint8_t c : bytes.subspan(kHeader + kChunkHeader, length)) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::optional<tinygltf::Model> Parse(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > kMaxModelBytes) return std::nullopt;
    if (!JsonChunkNestsWithinLimit(bytes)) return std::nullopt;
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&NoFileExists, &SamePath, &NoRead, &NoWrite, nullptr});
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model model;
    std::string error, warning;
    try {
        if (!loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()), "",
                                         tinygltf::REQUIRE_VERSION))
            return std::nullopt;
    } catch (...) {  // a hostile file must not take the frame down with it
        return std::nullopt;
    }
    return model;
}

}  // namespace

std::shared_ptr<const ModelTemplate> ModelTemplate::FromGlb(std::span<const std::uint8_t> bytes,
                                                            std::string path) {
    const std::optional<tinygltf::Model> parsed = Parse(bytes);
    if (!parsed) return nullptr;
    const tinygltf::Model& model = *parsed;

    int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (static_cast<std::size_t>(sceneIndex) >= model.scenes.size()) return nullptr;
    const tinygltf::Scene& scene = model.scenes[static_cast<std::size_t>(sceneIndex)];
    if (scene.nodes.empty()) return nullptr;
    const int rootIndex = scene.nodes.front();
    if (rootIndex < 0 || static_cast<std::size_t>(rootIndex) >= model.nodes.size()) return nullptr;

    auto result = std::make_shared<ModelTemplate>();
    result->name = std::move(path);
    for (const tinygltf::Material& source : model.materials) {
        auto material = std::make_shared<Material>();
        material->name = source.name;
        const std::vector<double>& base = source.pbrMetallicRoughness.baseColorFactor;
        if (base.size() == 4 && AllFinite(base))
            material->color = {static_cast<float>(base[0]), static_cast<float>(base[1]),
                               static_cast<float>(base[2]), static_cast<float>(base[3])};
        result->materials_.push_back(std::move(material));
    }
    result->materials_.push_back(std::make_shared<Material>());  // for primitives without a material
    const int defaultMaterial = static_cast<int>(result->materials_.size()) - 1;

    // Each glTF mesh is converted once, when a node first uses it; nodes sharing it share the Mesh.
    std::vector<int> meshSlot(model.meshes.size(), -1);
    std::vector<int> meshMaterial;
    AccessorReader accessors(model);
    // Depth first, parents before children, siblings in order; a node met twice (a loop, or a node
    // under two parents) makes the file malformed.
    std::vector<bool> seen(model.nodes.size(), false);
    struct Pending {
        int index;          // into model.nodes
        int parent;         // the parent's slot in nodes_
        std::size_t level;  // the root is level 1
    };
    std::vector<Pending> pending{{rootIndex, -1, 1}};
    while (!pending.empty()) {
        const auto [index, parent, level] = pending.back();
        pending.pop_back();
        if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size() ||
            seen[static_cast<std::size_t>(index)] || level > kMaxNodeDepth)
            return nullptr;
        seen[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& source = model.nodes[static_cast<std::size_t>(index)];

        Node node;
        node.name = source.name;
        node.parent = parent;
        if (!ReadPlacement(source, node)) return nullptr;
        if (source.mesh >= 0) {
            if (static_cast<std::size_t>(source.mesh) >= model.meshes.size()) return nullptr;
            int& slot = meshSlot[static_cast<std::size_t>(source.mesh)];
            if (slot < 0) {
                auto converted =
                    ConvertMesh(model, model.meshes[static_cast<std::size_t>(source.mesh)], accessors);
                if (!converted) return nullptr;
                slot = static_cast<int>(result->meshes_.size());
                result->meshes_.push_back(std::move(converted->first));
                meshMaterial.push_back(converted->second < 0 ? defaultMaterial : converted->second);
            }
            node.mesh = slot;
            node.material = meshMaterial[static_cast<std::size_t>(slot)];
        } else if (source.mesh != -1) {
            return nullptr;
        }
        const int self = static_cast<int>(result->nodes_.size());
        result->nodes_.push_back(std::move(node));
        for (auto child = source.children.rbegin(); child != source.children.rend(); ++child)
            pending.push_back({*child, self, level + 1});
    }
    return result;
}

SceneObject& ModelTemplate::Instantiate(Scene& scene, SceneObject* parent) const {
    std::vector<SceneObject*> made(nodes_.size(), nullptr);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        SceneObject* under = node.parent < 0 ? parent : made[static_cast<std::size_t>(node.parent)];
        SceneObject& object = scene.CreateObject(node.name, under);
        Transform& transform = object.GetTransform();
        transform.SetLocalPosition(node.position);
        transform.SetLocalRotation(node.rotation);
        transform.SetLocalScale(node.scale);
        if (node.mesh >= 0) {
            auto& renderer = object.AddComponent<MeshRenderer>();
            renderer.mesh = meshes_[static_cast<std::size_t>(node.mesh)];
            renderer.material = materials_[static_cast<std::size_t>(node.material)];
        }
        made[i] = &object;
    }
    return *made.front();
}

}  // namespace ts
