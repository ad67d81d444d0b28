#include "PuzzleTestKit.h"

#include <stb/stb_image_write.h>
#include <tiny_gltf.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Material.h"
#include "save/SavedGame.h"

namespace ts::puzzletest {

namespace {

template <class T>
void Append(std::vector<unsigned char>& bytes, T value) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

std::string Snapshot(const CallLog& log) {
    const PuzzleObject* body = log.controller ? PuzzleTestPeer::Body(*log.controller) : nullptr;
    return std::string(" rolling=") + (body && PuzzleTestPeer::Rolling(*body) ? "1" : "0");
}

}  // namespace

void RecordingUIManager::ShowRotate(Vec3 mainAngle, Vec3 itemsAngle) {
    if (!log) return;
    ++log->turns;
    log->lastMainAngle = mainAngle;
    log->lastItemsAngle = itemsAngle;
}

void RecordingUIManager::CompletePuzzleBeforeAnim() {
    if (!log) return;
    const int num = log->controller ? log->controller->GetPuzzleNum() : -1;
    log->calls.push_back("flow before saved=" + std::to_string(SavedGame::Shared().GetCompletePuzzle(num)) +
                         Snapshot(*log));
}

void RecordingUIManager::CompletePuzzleAfterAnim() {
    if (log) log->calls.push_back("flow after");
}

void RecordingEffects::SetTextureEffectComplete(int puzzleNum) {
    if (log) log->calls.push_back("effect picture " + std::to_string(puzzleNum));
}

void RecordingEffects::ShowCompletePuzzle() {
    if (log) log->calls.push_back("effect");
}

void RecordingAnalytics::SendAnalyticsProgress(int puzzleNum) {
    if (log) log->calls.push_back("analytics " + std::to_string(puzzleNum) + Snapshot(*log));
}

std::vector<std::uint8_t> ModelBytes(const std::vector<TestPiece>& pieces, Quat rootRotation) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    std::vector<unsigned char> positions, uvs, indices;
    tinygltf::Node root;
    root.name = "Body";
    if (rootRotation != kIdentity)
        root.rotation = {rootRotation.x, rootRotation.y, rootRotation.z, rootRotation.w};
    model.nodes.push_back(root);
    for (const TestPiece& piece : pieces) {
        const int first = static_cast<int>(model.accessors.size());
        tinygltf::Accessor position;
        position.bufferView = 0;
        position.byteOffset = positions.size();
        position.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        position.type = TINYGLTF_TYPE_VEC3;
        position.count = 4;
        position.minValues = {-piece.half, -piece.half, 0};
        position.maxValues = {piece.half, piece.half, 0};
        tinygltf::Accessor uv = position;
        uv.bufferView = 1;
        uv.byteOffset = uvs.size();
        uv.type = TINYGLTF_TYPE_VEC2;
        uv.minValues.clear();
        uv.maxValues.clear();
        const float h = piece.half;
        const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        for (const auto& c : corners) {
            Append(positions, c[0]);
            Append(positions, c[1]);
            Append(positions, 0.0f);
            Append(uvs, c[0] > 0 ? 1.0f : 0.0f);
            Append(uvs, c[1] > 0 ? 0.0f : 1.0f);
        }
        tinygltf::Accessor index;
        index.bufferView = 2;
        index.byteOffset = indices.size();
        index.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        index.type = TINYGLTF_TYPE_SCALAR;
        index.count = 6;
        for (const int i : {0, 1, 2, 0, 2, 3}) Append(indices, static_cast<std::uint16_t>(i));
        while (indices.size() % 4 != 0) indices.push_back(0);
        model.accessors.push_back(position);
        model.accessors.push_back(uv);
        model.accessors.push_back(index);

        tinygltf::Primitive primitive;
        primitive.attributes["POSITION"] = first;
        primitive.attributes["TEXCOORD_0"] = first + 1;
        primitive.indices = first + 2;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        tinygltf::Mesh mesh;
        mesh.primitives.push_back(primitive);
        model.meshes.push_back(mesh);

        tinygltf::Node node;
        node.name = piece.name;
        node.translation = {piece.centre.x, piece.centre.y, piece.centre.z};
        node.mesh = static_cast<int>(model.meshes.size()) - 1;
        model.nodes.push_back(node);
        model.nodes[0].children.push_back(static_cast<int>(model.nodes.size()) - 1);
    }
    tinygltf::Scene scene;
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    tinygltf::Buffer buffer;
    buffer.data = positions;
    buffer.data.insert(buffer.data.end(), uvs.begin(), uvs.end());
    buffer.data.insert(buffer.data.end(), indices.begin(), indices.end());
    model.buffers.push_back(buffer);
    tinygltf::BufferView positionView;
    positionView.buffer = 0;
    positionView.byteLength = std::max<std::size_t>(positions.size(), 4);
    tinygltf::BufferView uvView;
    uvView.buffer = 0;
    uvView.byteOffset = positions.size();
    uvView.byteLength = std::max<std::size_t>(uvs.size(), 4);
    tinygltf::BufferView indexView;
    indexView.buffer = 0;
    indexView.byteOffset = positions.size() + uvs.size();
    indexView.byteLength = std::max<std::size_t>(indices.size(), 4);
    if (!pieces.empty())
        model.bufferViews = {positionView, uvView, indexView};
    else
        model.buffers.clear();

    std::ostringstream out(std::ios::binary);
    tinygltf::TinyGLTF writer;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    const std::string bytes = out.str();
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> PngBytes(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 200);
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* begin = static_cast<const std::uint8_t*>(data);
            bytes->insert(bytes->end(), begin, begin + size);
        },
        &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<TestPiece> RowOfPieces(const std::vector<float>& xs) {
    std::vector<TestPiece> pieces;
    for (std::size_t i = 0; i < xs.size(); ++i)
        pieces.push_back({.name = "piece_" + std::to_string(i), .centre = {xs[i], 0, 0}});
    return pieces;
}

std::string Show(Vec3 v) {
    std::ostringstream out;
    out << v.x << ", " << v.y << ", " << v.z;
    return out.str();
}

float AngleBetween(const Quat& a, const Quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

FreshSingletons::FreshSingletons() {
    Singletons::ResetAll();
}

FreshSingletons::~FreshSingletons() {
    Singletons::ResetAll();
}

PuzzleFixture::PuzzleFixture()
    : folder([] {
          const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
          std::string name = "turnshard-puzzle-" + std::to_string(::getpid());
          if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
          for (char& c : name)
              if (c == '/') c = '_';
          auto path = std::filesystem::temp_directory_path() / name;
          std::filesystem::remove_all(path);
          std::filesystem::create_directories(path);
          return path;
      }()),
      material(std::make_shared<Material>()),
      ui(scene.CreateObject("Flow").AddComponent<RecordingUIManager>()),
      effects(scene.CreateObject("Effects").AddComponent<RecordingEffects>()),
      analytics(scene.CreateObject("Analytics").AddComponent<RecordingAnalytics>()),
      controller(scene.CreateObject("Puzzle").AddComponent<PuzzleController>()) {
    SavedGame::Shared().LoadGame(60);
    Resources::Shared().SetRoot(folder);
    log.controller = &controller;
    ui.log = &log;
    effects.log = &log;
    analytics.log = &log;
    controller._UIManager = &ui;
    controller.Effects = &effects;
    controller.ObjectsMaterial = material;
}

PuzzleFixture::~PuzzleFixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void PuzzleFixture::WriteModel(int num, const std::vector<TestPiece>& pieces, Quat rootRotation) {
    WriteFile(folder / "Objects" / (std::to_string(num) + ".glb"), ModelBytes(pieces, rootRotation));
}

void PuzzleFixture::WritePicture(int num, int width, int height) {
    WriteFile(folder / "Textures" / (std::to_string(num) + ".png"), PngBytes(width, height));
}

PuzzleObject& PuzzleFixture::Create(int num, const std::vector<TestPiece>& pieces) {
    WriteModel(num, pieces);
    WritePicture(num);
    controller.CreatePuzzleObject(num);
    PuzzleObject* body = Body();
    EXPECT_NE(body, nullptr) << "puzzle " << num << " made no body";
    return *body;
}

void PuzzleFixture::FinishCreation(float step) {
    for (int i = 0; i < 1000 && !PuzzleTestPeer::TouchEnabled(controller); ++i) backend.RunFrame(step);
    ASSERT_TRUE(PuzzleTestPeer::TouchEnabled(controller));
}

void PuzzleFixture::PlayOutsideTheTutorial() {
    SavedGame::Shared().SetTutorial();
}

void PuzzleFixture::SetBodyAngles(Vec3 degrees) {
    Body()->GetTransform().SetEulerAngles(degrees);
}

Vec3 PuzzleFixture::BodyAngles() {
    return Body()->GetTransform().EulerAngles();
}

}  // namespace ts::puzzletest
