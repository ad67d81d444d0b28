/*
 * Builds throwaway puzzles on disk and records what the game reports while a test plays them.
 * Models and pictures are encoded in memory, written to a scratch folder that serves as the
 * resource root, and loaded from there by the controller. The recording components share one log
 * owned by the fixture, so the order of calls across flow, effects and analytics can be checked in
 * a single list. A test creates a puzzle, runs frames until touch opens, then acts on the body.
 */
#include "PuzzleTestKit.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Material.h"
#include "save/SavedGame.h"
#include "support/TestFiles.h"

namespace ts::puzzletest {

namespace {

// Gives "0" both when the body is not rolling and when there is no controller or body to ask.
std::string Snapshot(const CallLog& log) {
    const PuzzleObject* body = log.controller ? PuzzleTestPeer::Body(*log.controller) : nullptr;
    return std::string(" rolling=") + (body && PuzzleTestPeer::Rolling(*body) ? "1" : "0");
}

}  // namespace

void RecordingUIManager::ShowRotate(Vec3 mainAngle, Vec3 itemsAngle) {
    if (!log) return;
    // Turns are counted and only the latest angles kept, so they add no entries to calls and a
    // test can compare that list whole.
    ++log->turns;
    log->lastMainAngle = mainAngle;
    log->lastItemsAngle = itemsAngle;
}

void RecordingUIManager::CompletePuzzleBeforeAnim() {
    if (!log) return;
    // The saved flag is read during the call, so the entry shows whether saving came before this
    // notice, as in "flow before saved=1 rolling=0".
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
    ts::testing::TestNode root{.name = "Body", .half = 0};
    if (rootRotation != kIdentity) root.rotation = rootRotation;
    for (const TestPiece& piece : pieces)
        root.children.push_back({.name = piece.name, .translation = piece.centre, .half = piece.half});
    return ts::testing::EncodeGlb(ts::testing::BuildModel(root));
}

std::vector<std::uint8_t> PngBytes(int width, int height) {
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 200);
    return ts::testing::EncodePng(width, height, pixels);
}

void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // The qualification matters: a bare WriteFile would pick this function and recurse without
    // end.
    ts::testing::WriteFile(file, bytes);
}

std::vector<TestPiece> RowOfPieces(const std::vector<float>& xs) {
    std::vector<TestPiece> pieces;
    for (std::size_t i = 0; i < xs.size(); ++i)
        pieces.push_back({.name = "piece_" + std::to_string(i), .centre = {xs[i], 0, 0}});
    return pieces;
}

std::string Show(Vec3 v) {
    std::ostringstream out;
    // Default stream precision is six significant digits, so 0.1234567 prints as 0.123457 and
    // nearly equal vectors can look identical.
    out << v.x << ", " << v.y << ", " << v.z;
    return out.str();
}

float AngleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same turn, hence the absolute value; the cap keeps rounding above 1 from
    // making acos return NaN. A quarter turn gives a dot of about 0.7071, acos 45 degrees, doubled
    // to 90.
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
          // Process id plus test name keeps tests running in parallel out of each other's folders.
          std::string name = "turnshard-puzzle-" + std::to_string(::getpid());
          if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
          // Parameterised tests have slashes in their names, which would otherwise become nested
          // directories.
          for (char& c : name)
              if (c == '/') c = '_';
          auto path = std::filesystem::temp_directory_path() / name;
          // Process ids get reused, so files left by an earlier run are cleared first.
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
    controller.uiManager = &ui;
    controller.Effects = &effects;
    controller.ObjectsMaterial = material;
}

PuzzleFixture::~PuzzleFixture() {
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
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
    // The cap ends a wait that would never finish; at the default step it allows about 16.7
    // simulated seconds.
    for (int i = 0; i < 1000 && !PuzzleTestPeer::TouchEnabled(controller); ++i) backend.RunFrame(step);
    // A fatal failure returns from this function only, so the calling test carries on unless it
    // checks HasFatalFailure.
    ASSERT_TRUE(PuzzleTestPeer::TouchEnabled(controller));
}

void PuzzleFixture::PlayOutsideTheTutorial() {
    SavedGame::Shared().SetTutorial();
}

void PuzzleFixture::SetBodyAngles(Vec3 degrees) {
    // Needs a created puzzle, since the body pointer is used unchecked.
    Body()->GetTransform().SetEulerAngles(degrees);
}

Vec3 PuzzleFixture::BodyAngles() {
    return Body()->GetTransform().EulerAngles();
}

}  // namespace ts::puzzletest
