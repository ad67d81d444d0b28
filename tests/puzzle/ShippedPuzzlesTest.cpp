// The shipped puzzles, made by the puzzle maker: every model loads with the number of pieces that
// assets/Objects/names.txt lists, and every one is solved by finger moves injected through the swipe
// input, the tutorial puzzle under the tutorial rule first, as on a first run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "PuzzleTestKit.h"
#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture.h"
#include "save/SavedGame.h"

namespace ts::puzzletest {
namespace {

constexpr int kShippedPuzzles = 60;

// Puzzle number to its piece count, from "N name count" lines.
std::map<int, std::size_t> ListedPieceCounts() {
    std::map<int, std::size_t> counts;
    std::ifstream in(std::filesystem::path(TURNSHARD_ASSETS_DIR) / "Objects" / "names.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int num = -1;
        std::string name;
        std::size_t pieces = 0;
        if (fields >> num >> name >> pieces) counts[num] = pieces;
    }
    return counts;
}

class ShippedPuzzles : public ::testing::Test {
protected:
    ShippedPuzzles() {
        SavedGame::Shared().LoadGame(kShippedPuzzles);
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
        log.controller = &controller;
        ui.log = &log;
        analytics.log = &log;
        controller.uiManager = &ui;
        controller.ObjectsMaterial = material;
        swipe.Controller = &controller;
        backend.SetScreen(1000, 1000, 80);  // one pixel of travel is one degree of turn
        backend.RunFrame(1.0f / 60);
    }

    void Slide(Vec2 travel) {
        const float longer = std::max(std::abs(travel.x), std::abs(travel.y));
        const int steps = static_cast<int>(std::ceil(longer / 10));
        for (int i = 0; i < steps; ++i) {
            finger += travel / static_cast<float>(steps);
            backend.TouchMove(finger);
            backend.RunFrame(1.0f / 60);
        }
    }

    // Creates puzzle `num`, waits for touch, and undoes its start turn with one finger: first the tilt
    // about the world's right axis, then the swing about the vertical.
    void SolveByFingerMoves(int num) {
        controller.CreatePuzzleObject(num);
        PuzzleObject* body = PuzzleTestPeer::Body(controller);
        ASSERT_NE(body, nullptr) << "puzzle " << num;
        backend.RunFor(controller.TimeCreate + 0.05f, 1.0f / 60);
        ASSERT_TRUE(PuzzleTestPeer::TouchEnabled(controller));

        // The start is a turn a about x after a turn b about y: read them back from the body.
        const Quat start = body->GetTransform().Rotation();
        const Vec3 up = start * Vec3(0, 1, 0);
        const float a = glm::degrees(std::atan2(up.z, up.y));
        const Vec3 forward = (AngleAxis(-a, {1, 0, 0}) * start) * Vec3(0, 0, 1);
        const float b = glm::degrees(std::atan2(forward.x, forward.z));

        finger = {500, 350};
        backend.TouchDown(finger);
        backend.RunFrame(1.0f / 60);
        Slide({0, -a});  // about the world's right axis
        Slide({b, 0});   // about its downward axis
        backend.TouchUp(finger);
        backend.RunFrame(1.0f / 60);
    }

    FreshSingletons fresh;
    Scene scene{11};
    HeadlessBackend backend{scene};
    CallLog log;
    std::shared_ptr<Material> material = std::make_shared<Material>();
    RecordingUIManager& ui = scene.CreateObject("Flow").AddComponent<RecordingUIManager>();
    RecordingAnalytics& analytics = scene.CreateObject("Analytics").AddComponent<RecordingAnalytics>();
    PuzzleController& controller = scene.CreateObject("Puzzle").AddComponent<PuzzleController>();
    SwipeManager& swipe = scene.CreateObject("Swipe").AddComponent<SwipeManager>();
    Vec2 finger{0, 0};
};

TEST_F(ShippedPuzzles, EveryModelLoadsWithItsListedPiecesAndPicture) {
    const auto counts = ListedPieceCounts();
    ASSERT_EQ(counts.size(), static_cast<std::size_t>(kShippedPuzzles));
    for (int num = 0; num < kShippedPuzzles; ++num) {
        controller.CreatePuzzleObject(num);
        PuzzleObject* body = PuzzleTestPeer::Body(controller);
        ASSERT_NE(body, nullptr) << "puzzle " << num;
        EXPECT_EQ(body->Items().size(), counts.at(num)) << "puzzle " << num;
        EXPECT_NE(material->MainTexture(), nullptr) << "puzzle " << num;
        for (const auto& item : body->Items()) {
            const Vec3 at = item->GetTransform().LocalPosition();
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z))
                << "puzzle " << num;
        }
        controller.RemovePuzzleObject();
        backend.RunFrame(0);
    }
}

TEST_F(ShippedPuzzles, EveryPuzzleSolvesByFingerMovesAndLiesFlatAtTheSolution) {
    ASSERT_TRUE(SavedGame::Shared().GetTutorial()) << "a first run";
    std::vector<int> order = {0};  // the tutorial puzzle, then every puzzle outside the tutorial
    for (int num = 0; num < kShippedPuzzles; ++num) order.push_back(num);
    bool first = true;
    for (const int num : order) {
        if (!first && SavedGame::Shared().GetTutorial())
            SavedGame::Shared().SetTutorial();  // as the flow does
        first = false;
        log.calls.clear();
        SolveByFingerMoves(num);
        if (HasFatalFailure()) return;

        const std::vector<std::string> solved = {"flow before saved=1 rolling=0",
                                                 "analytics " + std::to_string(num) + " rolling=1"};
        EXPECT_EQ(log.calls, solved) << "puzzle " << num;
        EXPECT_TRUE(SavedGame::Shared().GetCompletePuzzle(num)) << "puzzle " << num;
        PuzzleObject* body = PuzzleTestPeer::Body(controller);
        ASSERT_NE(body, nullptr);
        const Quat orientation = body->GetTransform().Rotation();
        for (const auto& item : body->Items()) {
            EXPECT_EQ(item->GetTransform().LocalPosition().z, 0.0f) << "puzzle " << num;
            EXPECT_LT(AngleBetween(item->GetTransform().Rotation(), orientation), 0.01f) << "puzzle " << num;
        }
        backend.RunFor(controller.TimeCompleteRotate + 0.1f, 1.0f / 60);
        EXPECT_EQ(log.calls.back(), "flow after") << "puzzle " << num;
        controller.RemovePuzzleObject();
        backend.RunFrame(1.0f / 60);
    }
    EXPECT_EQ(SavedGame::Shared().GetCountCompletePuzzle(), kShippedPuzzles);
}

}  // namespace
}  // namespace ts::puzzletest
