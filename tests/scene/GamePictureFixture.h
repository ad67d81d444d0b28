#pragma once
// The shipped game in an offscreen GL window, for tests that look at whole screens: the window (a
// machine without GL ES 3.0 skips), the main scene, a fixed frame step, a puzzle opened as its tile
// opens it, and frames drawn, read back and, where a person should see them, written to the build's
// pictures folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MainSceneKit.h"
#include "app/GameHooks.h"
#include "platform/render/CapturedFrame.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"
#include "support/OffscreenGl.h"

namespace ts::scenetest {

class GamePictureFixture : public ::testing::Test {
protected:
    static constexpr float kFrameStep = 1.0f / 60;

    // A `width` x `height` window with a renderer; skips the test where none can be had.
    void OpenWindow(int width, int height) {
        if (!gl_.Open(width, height) || !gl_.Ready())
            GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << gl_.error;
        width_ = width;
        height_ = height;
    }
    // The window and the main scene in it, past the tutorial (puzzles turn freely), by day or by
    // night, its first frame run.
    void OpenGame(int width, int height, bool night) {
        OpenWindow(width, height);
        if (IsSkipped()) return;
        game_ = std::make_unique<MainScene>();
        SavedGame::Shared().SetTutorial();
        if (night) SavedGame::Shared().SetStyle();
        ASSERT_TRUE(game_->LoadMain(width, height, 0));
        GetScene().RunFrame(kFrameStep);
    }
    void TearDown() override {
        game_.reset();
        gl_.Close();
    }

    Scene& GetScene() { return *game_->scene; }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kFrameStep) GetScene().RunFrame(kFrameStep);
    }
    // Opens the puzzle as its tile does and waits until its pieces are in and touch is open.
    PuzzleObject* OpenAndWait(int num) {
        EXPECT_TRUE(OpenPuzzle(GetScene(), num));
        Run(1.05f);
        Run(GetScene().FindComponent<PuzzleController>()->TimeCreate + 0.1f);
        return GetScene().FindComponent<PuzzleObject>();
    }
    CapturedFrame Draw() { return gl_.Draw(GetScene(), {width_, height_}); }
    // The frame, also written as `file` to the pictures folder.
    CapturedFrame Draw(const std::string& file) {
        CapturedFrame frame = Draw();
        EXPECT_TRUE(frame.WritePng(test::PicturePath(file))) << file;
        return frame;
    }

    test::OffscreenGl gl_;
    std::unique_ptr<MainScene> game_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace ts::scenetest
