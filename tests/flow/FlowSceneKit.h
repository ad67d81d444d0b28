#pragma once
// The game flow in a small scene made in code, for the flow tests: the five buttons, the two prompts,
// the launch panel and the curtain, the pop alert, the hint, a menu without tiles and the puzzle
// controller on the shipped puzzles. Time runs in fixed frames of 1/60 s; a puzzle is solved by a
// finger move near its solution.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/FadeAnimation.h"
#include "flow/HintController.h"
#include "flow/PopAlert.h"
#include "flow/UIManager.h"
#include "look/LocalizationManager.h"
#include "menu/MainScrollView.h"
#include "platform/assets/Resources.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Material.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts::flowscene {

inline constexpr float kStep = 1.0f / 60;

struct Fresh {
    Fresh() {
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "flow-test");
        Resources::Shared().SetRoot(std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets");
    }
    ~Fresh() { Singletons::ResetAll(); }
};

class FlowTest : public ::testing::Test {
protected:
    // Builds the scene; the flow starts in the first frame (Run).
    void Build(bool tutorialPlayed) {
        if (tutorialPlayed) SavedGame::Shared().SetTutorial();
        scene.BeginLoading();
        SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        menuObject = &Element(canvas, "Menu");
        menu = &menuObject->AddComponent<MainScrollView>();
        menu->CountItems = 60;  // its wake-up loads the saved game for this many puzzles
        back = &MakeButton(canvas, "Back");
        next = &MakeButton(canvas, "Next");
        share = &MakeButton(canvas, "Share");
        hint = &MakeButton(canvas, "Hint");
        help = &MakeButton(canvas, "Help");
        swipePrompt = &Element(canvas, "SwipePrompt");
        helpPrompt = &Element(canvas, "HelpPrompt");
        helpPrompt->SetActive(false);
        SceneObject& hintImage = Element(canvas, "HintImage");
        hintImage.AddComponent<Image>();
        SceneObject& alertObject = Element(canvas, "PopAlert");
        alertObject.AddComponent<Image>();
        alertObject.SetActive(false);
        SceneObject& alertText = Element(alertObject, "Text");
        alertLabel = &alertText.AddComponent<Text>();
        alert = &alertObject.AddComponent<PopAlert>();
        alert->TextView = alertLabel;
        curtain = &Panel(canvas, "Curtain", 0);
        launch = &Panel(canvas, "LaunchPanel", 1);

        SceneObject& puzzle = scene.CreateObject("Puzzle");
        controller = &puzzle.AddComponent<PuzzleController>();
        controller->ObjectsMaterial = std::make_shared<Material>();
        controller->TimeHelp = 0.5f;

        SceneObject& flowObject = scene.CreateObject("Flow");
        hintController = &flowObject.AddComponent<HintController>();
        hintController->HintImage = hintImage.GetComponent<Image>();
        flow = &flowObject.AddComponent<UIManager>();
        flow->Back = back;
        flow->Next = next;
        flow->Share = share;
        flow->Hint = hint;
        flow->Help = help;
        flow->StartAppPanel = launch;
        flow->MenuToGamePanel = curtain;
        flow->ScrollView = menu;
        flow->Controller = controller;
        flow->PopAlertView = alert;
        flow->_360Object = swipePrompt;
        flow->HelpObject = helpPrompt;
        flow->hintController = hintController;
        controller->uiManager = flow;
        scene.EndLoading();
    }

    SceneObject& Element(SceneObject& parent, std::string name) {
        SceneObject& object = scene.CreateObject(std::move(name), &parent);
        object.AddComponent<RectTransform>();
        return object;
    }
    Button& MakeButton(SceneObject& parent, std::string name) {
        SceneObject& object = Element(parent, std::move(name));
        object.AddComponent<Image>();
        return object.AddComponent<Button>();
    }
    FadeAnimation& Panel(SceneObject& parent, std::string name, float alpha) {
        SceneObject& object = Element(parent, std::move(name));
        object.AddComponent<Image>().color = {0.2f, 0.3f, 0.5f, alpha};
        return object.AddComponent<FadeAnimation>();
    }

    void Run(float seconds) { backend.RunFor(seconds, kStep); }
    void Frame() { backend.RunFrame(kStep); }

    // Turns the current body to a few degrees off its solution and solves it with one finger move.
    void SolveNow() {
        PuzzleObject* body = scene.FindComponent<PuzzleObject>();
        ASSERT_NE(body, nullptr);
        body->GetTransform().SetEulerAngles({0, 1, 0});
        controller->TouchMove({0, 0});
    }
    // Waits out the creation time so that touch is open.
    void OpenTouch() { Run(1.05f); }

    static bool Shown(const Component* c) { return c->Object().ActiveSelf(); }
    bool HintShown() const { return hintController->HintImage->Object().ActiveSelf(); }
    int Bodies() const {
        int count = 0;
        for (std::size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.Root(i).GetComponent<PuzzleObject>() && !scene.Root(i).DestroyPending()) ++count;
        return count;
    }
    // The five buttons as shown now: B(ack) N(ext) S(hare) H(int) E (hElp), '-' for hidden.
    std::string Buttons() const {
        std::string s;
        s += Shown(back) ? 'B' : '-';
        s += Shown(next) ? 'N' : '-';
        s += Shown(share) ? 'S' : '-';
        s += Shown(hint) ? 'H' : '-';
        s += Shown(help) ? 'E' : '-';
        return s;
    }

    Fresh fresh;
    Scene scene{3};
    HeadlessBackend backend{scene};
    SceneObject* menuObject = nullptr;
    MainScrollView* menu = nullptr;
    Button *back = nullptr, *next = nullptr, *share = nullptr, *hint = nullptr, *help = nullptr;
    SceneObject* swipePrompt = nullptr;
    SceneObject* helpPrompt = nullptr;
    PopAlert* alert = nullptr;
    Text* alertLabel = nullptr;
    FadeAnimation* curtain = nullptr;
    FadeAnimation* launch = nullptr;
    PuzzleController* controller = nullptr;
    HintController* hintController = nullptr;
    UIManager* flow = nullptr;
};

}  // namespace ts::flowscene
