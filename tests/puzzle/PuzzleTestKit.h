#pragma once
// What the puzzle tests share: a scene with a puzzle controller wired to recording stand-ins of the
// flow, the effect and analytics; a scratch assets folder with small models (written with tinygltf)
// and pictures; and PuzzleTestPeer, which reads the private state of the puzzle classes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/EffectController.h"
#include "flow/UIManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "puzzle/SwipeManager.h"
#include "services/AnalyticsController.h"

namespace ts {

class Material;

// Read-only views of the puzzle classes' state, for the tests.
struct PuzzleTestPeer {
    static float Distance(Vec3 angle) { return PuzzleObject::GetDistanceToComplete(angle); }
    static bool Rolling(const PuzzleObject& body) { return body.animCompleteRotate; }
    static bool Helping(const PuzzleObject& body) { return body.animHelp; }

    static PuzzleObject* Body(const PuzzleController& c) { return c.puzzleObject.Get(); }
    static bool TouchEnabled(const PuzzleController& c) { return c.EnableTouch; }
    static bool Creating(const PuzzleController& c) { return c.animCreate; }
    static bool Gliding(const PuzzleController& c) { return c.animEndTouch; }
    static float GlideTime(const PuzzleController& c) { return c.timeAnimEndTouch; }
    static Vec2 GlideMove(const PuzzleController& c) { return c.lastMovePuzzle; }
    static const std::vector<Vec2>& RecordedMoves(const PuzzleController& c) { return c.lastMoveTouches; }

    static float Dpi(const SwipeManager& s) { return s.DPI; }
    static bool Following(const SwipeManager& s) { return s.touch_in_active_zone; }
};

namespace puzzletest {

// Everything the recording stand-ins saw, in order.
struct CallLog {
    std::vector<std::string> calls;
    int turns = 0;  // ShowRotate notices
    Vec3 lastMainAngle{0, 0, 0};
    Vec3 lastItemsAngle{0, 0, 0};
    const PuzzleController* controller = nullptr;  // for snapshots of the body's state in the entries
};

class RecordingUIManager : public UIManager {
public:
    CallLog* log = nullptr;
    void ShowRotate(Vec3 mainAngle, Vec3 itemsAngle) override;
    void CompletePuzzleBeforeAnim() override;
    void CompletePuzzleAfterAnim() override;
};

class RecordingEffects : public EffectController {
public:
    CallLog* log = nullptr;
    void SetTextureEffectComplete(int puzzleNum) override;
    void ShowCompletePuzzle() override;
};

class RecordingAnalytics : public AnalyticsController {
public:
    CallLog* log = nullptr;
    void SendAnalyticsProgress(int puzzleNum) override;
};

// One piece of a test model: a flat square of half size `half` around its node's translation.
struct TestPiece {
    std::string name;
    Vec3 centre{0, 0, 0};
    float half = 0.25f;
};

// A binary glTF whose root node (turned by `rootRotation`) has one child node per piece.
std::vector<std::uint8_t> ModelBytes(const std::vector<TestPiece>& pieces, Quat rootRotation = kIdentity);
std::vector<std::uint8_t> PngBytes(int width, int height);
void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

// Pieces in a row along x at the given distances from the centre.
std::vector<TestPiece> RowOfPieces(const std::vector<float>& xs);

// "x, y, z" for messages.
std::string Show(Vec3 v);
// The angle in degrees between two rotations (0 when they are the same turn).
float AngleBetween(const Quat& a, const Quat& b);

// Resets every singleton when made and when gone: as a test's first member it runs before the scene's
// components wake (which registers the scene singletons) and after the scene has ended.
struct FreshSingletons {
    FreshSingletons();
    ~FreshSingletons();
    FreshSingletons(const FreshSingletons&) = delete;
    FreshSingletons& operator=(const FreshSingletons&) = delete;
};

// A fresh game for each test: singletons reset, the saved game loaded for 60 puzzles (tutorial still
// to play), a scene with the controller at the world origin and its recording partners, a scratch
// assets folder as the resource root.
class PuzzleFixture : public ::testing::Test {
protected:
    PuzzleFixture();
    ~PuzzleFixture() override;

    // The models and pictures the test writes go under Objects/ and Textures/ of the scratch folder.
    void WriteModel(int num, const std::vector<TestPiece>& pieces, Quat rootRotation = kIdentity);
    void WritePicture(int num, int width = 4, int height = 4);
    // Writes a model (and a picture) as puzzle `num`, creates it and returns its body.
    PuzzleObject& Create(int num, const std::vector<TestPiece>& pieces);
    // Runs frames until the creation timer has opened touch.
    void FinishCreation(float step = 1.0f / 60);
    void PlayOutsideTheTutorial();
    // Sets the body's orientation directly, as the test's starting point.
    void SetBodyAngles(Vec3 degrees);
    Vec3 BodyAngles();
    PuzzleObject* Body() { return PuzzleTestPeer::Body(controller); }

    FreshSingletons fresh;
    std::filesystem::path folder;
    Scene scene{7};
    HeadlessBackend backend{scene};
    CallLog log;
    std::shared_ptr<Material> material;
    RecordingUIManager& ui;
    RecordingEffects& effects;
    RecordingAnalytics& analytics;
    PuzzleController& controller;
};

}  // namespace puzzletest
}  // namespace ts
