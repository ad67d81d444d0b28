#include "flow/UIManager.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "flow/FadeAnimation.h"
#include "flow/FitPath.h"
#include "flow/HintController.h"
#include "flow/PopAlert.h"
#include "flow/SharePicture.h"
#include "look/LocalizationManager.h"
#include "look/SoundController.h"
#include "menu/MainScrollView.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/ExtraPuzzles.h"
#include "save/SavedGame.h"
#include "services/RateAppController.h"

namespace ts {

namespace {

constexpr float kCurtainSeconds = 1;       // from a fade-in of the curtain to the swap behind it
constexpr float kHelpObjectSeconds = 1;    // from help (or the tutorial's start) to the help object
constexpr int kBackQuitWindowFrames = 60;  // a second back press within this many frames quits
constexpr float kAlertClearance = 24;      // canvas units between a lifted alert and the buttons below

void SetShown(SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Switches the whole object that carries the component, and with it whatever else sits there. An
// unset reference is skipped, so the screen works with parts left out.
template <class T>
void SetShown(const Ref<T>& component, bool shown) {
    if (component) component->Object().SetActive(shown);
}

bool Showing(const Ref<Button>& button) {
    return button && button->Object().ActiveSelf();
}

}  // namespace

void UIManager::Describe(Fields& fields) {
    fields.Field("Back", Back);
    fields.Field("Next", Next);
    fields.Field("Share", Share);
    fields.Field("Hint", Hint);
    fields.Field("Help", Help);
    fields.Field("StartAppPanel", StartAppPanel);
    fields.Field("MenuToGamePanel", MenuToGamePanel);
    fields.Field("ScrollView", ScrollView);
    fields.Field("Controller", Controller);
    fields.Field("PopAlertView", PopAlertView);
    fields.Field("DelayHelpButton", DelayHelpButton);
    fields.Field("_360Object", _360Object);
    fields.Field("HelpObject", HelpObject);
    fields.Field("DelayHintButton", DelayHintButton);
    fields.Field("_HintController", hintController);
    fields.Field("ShareColorDay", ShareColorDay);
    fields.Field("ShareColorNight", ShareColorNight);
}

void UIManager::Start() {
    enumeratorDelayShowHelpButton.Reset();
    enumeratorDelayShowHintButton.Reset();
    SetShown(PopAlertView, true);  // it makes itself invisible when it starts

    // Each button is hidden right after it is bound. The handlers hold a Ref: a button that outlives
    // the flow calls nothing.
    const auto bind = [self = Ref<UIManager>(this)](const Ref<Button>& button, void (UIManager::*press)()) {
        if (!button) return;
        button->onClick.AddListener([self, press] {
            if (UIManager* flow = self.Get()) (flow->*press)();
        });
        SetShown(button, false);
    };
    bind(Back, &UIManager::PressBack);
    bind(Next, &UIManager::PressBack);
    bind(Share, &UIManager::PressShare);
    bind(Help, &UIManager::PressHelp);
    bind(Hint, &UIManager::PressHint);

    if (hintController) hintController->Hide();
    SetShown(_360Object.Get(), false);

    if (startPuzzle) {
        if (StartAppPanel) StartAppPanel->FadeOut();
        ShowPuzzle(*std::exchange(startPuzzle, std::nullopt));
    } else if (SavedGame::Shared().GetTutorial()) {
        StartPuzzleTutorial();
    } else {
        SetShown(ScrollView, true);
        if (StartAppPanel) StartAppPanel->FadeOut();
    }

    SoundController& sound = SoundController::Shared();
    sound.StartApp();
    sound.Back();
    RateAppController::Shared().StartGame();
}

void UIManager::Update() {
    const Input& input = InputOf(GetScene());
    if (input.GetKeyDown(Key::Escape)) AndroidNavigationBack();
    // Enter and Space press Next, the solved screen's way on, as a dialog's default button.
    if ((input.GetKeyDown(Key::Enter) || input.GetKeyDown(Key::Space)) && Showing(Next) &&
        Next->Interactable() && !(MenuToGamePanel && MenuToGamePanel->IsWork()))
        PressBack();
    // The countdown runs in the frame of the first press too: a second press quits in any of the
    // 59 frames that follow it.
    if (timerPressAndroidBack >= 1) {
        --timerPressAndroidBack;
        if (timerPressAndroidBack == 0) {
            counterPressAndroidBack = 0;
            // The window has closed: its notice goes with it, whatever the frame rate.
            if (PopAlertView && quitNoticeShowing) PopAlertView->Hide();
            quitNoticeShowing = false;
        }
    }
}

void UIManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) OnAppInBackgroud();
}

void UIManager::OnApplicationPause(bool paused) {
    if (paused) OnAppInBackgroud();
}

void UIManager::OnAppInBackgroud() {
    SavedGame::Shared().SaveGame();
}

void UIManager::StartPuzzleTutorial() {
    if (StartAppPanel) StartAppPanel->FadeOut();
    SetShown(ScrollView, false);
    SetShown(_360Object.Get(), true);
    if (Controller) Controller->CreatePuzzleObject(kTutorialPuzzle);
    delayShowHelpObject = StartRoutine(DelayShowHelpObject());
}

void UIManager::StartPuzzle(int num) {
    if (MenuToGamePanel) MenuToGamePanel->FadeIn();
    SoundController::Shared().ChangeScreen();
    StartRoutine(StartPuzzleDelay(num));
}

void UIManager::OpenPuzzleNow(int num) {
    // Whatever was on screen goes: the pending help prompt, the help object and the body.
    StopRoutine(delayShowHelpObject);
    // Passing false also cancels a pending Help countdown, which would otherwise reveal the button
    // for a puzzle that is gone.
    DisableShowHelpObject(false);
    if (Controller) Controller->RemovePuzzleObject();
    StartPuzzle(num);
}

Routine UIManager::StartPuzzleDelay(int num) {
    co_await Seconds(kCurtainSeconds);
    ShowPuzzle(num);
    if (MenuToGamePanel) MenuToGamePanel->FadeOut();
}

void UIManager::ShowPuzzle(int num) {
    SetShown(ScrollView, false);
    SetShown(Back, true);
    SetShown(_360Object.Get(), true);
    if (Controller) Controller->CreatePuzzleObject(num);
    if (hintController) hintController->SetImage(num);
    if (!enumeratorDelayShowHintButton)
        enumeratorDelayShowHintButton = StartRoutine(DelayShowHintButton(DelayHintButton));
}

void UIManager::PressHint() {
    SoundController::Shared().Click();
    ShowHint();
}

void UIManager::ShowHint() {
    SetShown(Hint, false);
    if (hintController) hintController->Show();
    if (!enumeratorDelayShowHelpButton)
        enumeratorDelayShowHelpButton = StartRoutine(DelayShowHelpButton(DelayHelpButton));
}

void UIManager::PressHelp() {
    SoundController::Shared().Click();
    PuzzleControllerSendHelp();
}

// Help is hidden at once, but the help object follows a second later; the handle lets Back or a
// newly opened puzzle cancel it in between.
void UIManager::PuzzleControllerSendHelp() {
    if (Controller) Controller->HelpPuzzle();
    SetShown(Help, false);
    delayShowHelpObject = StartRoutine(DelayShowHelpObject());
}

void UIManager::PressShare() {
    // A share still being handed over (the second click of a double click while the viewer starts):
    // the press does nothing, so one picture opens once.
    if (Services::Share().Busy()) return;
    SoundController::Shared().Click();
    if (!Controller) return;
    const ShareOutcome shared = SharePuzzlePicture(Controller->GetPuzzleNum(), ShareColorDay, ShareColorNight);
    // Where the share sheet is the desktop's, the player is told where the picture went: "Picture
    // saved", and on a line of its own the path, shortened to the bubble's width.
    if (!shared.savedPath || !PopAlertView) return;
    std::string where = *shared.savedPath;
    if (Text* line = PopAlertView->TextView.Get()) {
        if (RectTransform* box = line->Object().GetComponent<RectTransform>())
            where = FitPath(where, box->Rect().width, [line](std::string_view text) { return line->MeasureLine(text); });
    }
    const LocalizationManager& texts = LocalizationManager::Shared();
    std::string told = texts.GetText("PictureSaved") + "\n" + where;
    // An own puzzle's file lies beside it.
    if (shared.puzzleFile)
        told += "\n" + texts.GetText("PuzzleSaved") + " " + std::filesystem::path(*shared.puzzleFile).filename().string();
    KeepAlertOffButtons(true);
    PopAlertView->ShowPop(told);
}

void UIManager::KeepAlertOffButtons(bool keepOff) {
    RectTransform* alert = PopAlertView ? PopAlertView->Object().GetComponent<RectTransform>() : nullptr;
    if (!alert) return;
    Vec2 at = alert->AnchoredPosition();
    if (alertRestY) at.y = *alertRestY;  // back where the scene put it, then lifted again if need be
    alert->SetAnchoredPosition(at);
    if (!keepOff) return;
    // The bubble rises above Share and Next (and anything of the puzzle screen's bottom row) where it
    // would cover them, so that they stay in sight and in reach while the message shows.
    const UiRect bubble = alert->CanvasRect();
    float lift = 0;
    for (const Ref<Button>* button : {&Share, &Next, &Hint, &Help}) {
        if (!*button || !(*button)->Object().ActiveInHierarchy()) continue;
        RectTransform* rect = (*button)->Object().GetComponent<RectTransform>();
        if (!rect) continue;
        const UiRect r = rect->CanvasRect();
        const bool across = r.x < bubble.x + bubble.width && bubble.x < r.x + r.width;
        if (across && r.y + r.height > bubble.y + lift && r.y < bubble.y + bubble.height + lift)
            lift = r.y + r.height + kAlertClearance - bubble.y;
    }
    if (lift <= 0) return;
    alertRestY = alertRestY.value_or(alert->AnchoredPosition().y);
    at.y += lift;
    alert->SetAnchoredPosition(at);
}

void UIManager::ShowRotate(Vec3, Vec3) {
    // Every turn of the body comes here, each frame of a drag: without a help prompt showing there is
    // nothing to hide, and the saved game (a store read) is not asked.
    const SceneObject* helpObject = HelpObject.Get();
    if (!helpObject || !helpObject->ActiveSelf()) return;
    // In the tutorial the prompt stays up while the body turns; solving the puzzle is what hides
    // it.
    if (SavedGame::Shared().GetTutorial()) return;
    DisableShowHelpObject(true);
}

// The result depends on whether the object shows. Showing with true: hide it and count down to
// Help. Showing with false: hide it and cancel the countdown. Hidden with true: change nothing.
// Hidden with false: cancel the countdown alone.
void UIManager::DisableShowHelpObject(bool delayHelpButtonAgain) {
    SceneObject* helpObject = HelpObject.Get();
    if (helpObject && helpObject->ActiveSelf()) {
        helpObject->SetActive(false);
        if (delayHelpButtonAgain) {
            if (!enumeratorDelayShowHelpButton)
                enumeratorDelayShowHelpButton = StartRoutine(DelayShowHelpButton(DelayHelpButton));
            // Leaves before the StopRoutine below, which would cancel the countdown just started.
            return;
        }
    } else if (delayHelpButtonAgain) {
        return;
    }
    StopRoutine(enumeratorDelayShowHelpButton);
}

void UIManager::CompletePuzzleBeforeAnim() {
    DisableShowHelpObject(false);
    StopRoutine(enumeratorDelayShowHintButton);
    if (hintController) hintController->Hide();
    SetShown(Back, false);
    SetShown(Help, false);
    SetShown(Hint, false);
    SetShown(_360Object.Get(), false);
    SavedGame& saved = SavedGame::Shared();
    if (saved.GetTutorial()) saved.SetTutorial();
    // An own puzzle or the day's leaves the count as it was: it is not the solution that brings the card.
    if (saved.GetCountCompletePuzzle() == 2 && !(Controller && IsExtraPuzzle(Controller->GetPuzzleNum())))
        RateAppController::Shared().ShowRate();
}

// With Next on, the back key leads to the menu again, since AndroidNavigationBack looks for Back
// or Next.
void UIManager::CompletePuzzleAfterAnim() {
    SetShown(Next, true);
    SetShown(Share, true);
    SoundController::Shared().CompletePuzzle();
}

void UIManager::PressBack() {
    SoundController::Shared().Click();
    DisableShowHelpObject(false);
    StopRoutine(enumeratorDelayShowHintButton);
    // Back within the second after help: the help object must not appear over the menu.
    StopRoutine(delayShowHelpObject);
    if (MenuToGamePanel) MenuToGamePanel->FadeIn();
    SoundController::Shared().ChangeScreen();
    StartRoutine(DelayBack());
}

Routine UIManager::DelayBack() {
    co_await Seconds(kCurtainSeconds);
    SetShown(Back, false);
    SetShown(Next, false);
    SetShown(Share, false);
    SetShown(Help, false);
    SetShown(Hint, false);
    SetShown(_360Object.Get(), false);
    if (hintController) hintController->Hide();
    if (Controller) Controller->RemovePuzzleObject();
    SetShown(ScrollView, true);
    if (ScrollView) ScrollView->ItemsParams();
    if (MenuToGamePanel) MenuToGamePanel->FadeOut();
}

// The swipe prompt goes as the button comes. The final Reset marks the countdown as finished, so
// that the next puzzle can start its own.
Routine UIManager::DelayShowHintButton(float delay) {
    co_await Seconds(delay);
    SetShown(_360Object.Get(), false);
    SetShown(Hint, true);
    enumeratorDelayShowHintButton.Reset();
}

Routine UIManager::DelayShowHelpButton(float delay) {
    co_await Seconds(delay);
    SetShown(_360Object.Get(), false);
    SetShown(Help, true);
    enumeratorDelayShowHelpButton.Reset();
}

// Leaves its handle as it is, unlike the two button routines: no code tests this one before
// starting another.
Routine UIManager::DelayShowHelpObject() {
    co_await Seconds(kHelpObjectSeconds);
    SetShown(HelpObject.Get(), true);
}

void UIManager::ShowPopAlertNeedCompletePuzzles(int need) {
    const LocalizationManager& words = LocalizationManager::Shared();
    const std::string text =
        words.GetText("NeedOpenPuzzles1") + " " + std::to_string(need) + " " + words.GetText("NeedOpenPuzzles2");
    KeepAlertOffButtons(false);
    if (PopAlertView) PopAlertView->ShowPop(text);
}

void UIManager::AndroidNavigationBack() {
    if (BackTaker && BackTaker()) return;
    if ((StartAppPanel && StartAppPanel->IsWork()) || (MenuToGamePanel && MenuToGamePanel->IsWork())) return;
    if (Showing(Back) || Showing(Next)) {
        PressBack();
    } else if (counterPressAndroidBack >= 1) {
        counterPressAndroidBack = 0;
        timerPressAndroidBack = 0;
        GetScene().RequestQuit();
    } else {
        counterPressAndroidBack = 1;
        timerPressAndroidBack = kBackQuitWindowFrames;
        // The player is told what a second press would do, for as long as it would do it.
        if (PopAlertView) {
            const float frameSeconds = std::max(Time().deltaTime, 1.0f / 60);
            KeepAlertOffButtons(false);
            PopAlertView->ShowPopFor(LocalizationManager::Shared().GetText("PressBackToQuit"),
                                     static_cast<float>(kBackQuitWindowFrames) * frameSeconds);
            quitNoticeShowing = true;
        }
    }
}

}  // namespace ts
