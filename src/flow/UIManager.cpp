#include "flow/UIManager.h"

#include "platform/core/Fields.h"

namespace ts {

// The flow arrives in pieces; until its screens exist every operation does nothing.
void UIManager::Describe(Fields&) {}
void UIManager::Start() {}
void UIManager::Update() {}
void UIManager::OnApplicationFocus(bool) {}
void UIManager::OnApplicationPause(bool) {}
void UIManager::StartPuzzleTutorial() {}
void UIManager::StartPuzzle(int) {}
void UIManager::PressBack() {}
void UIManager::PressHint() {}
void UIManager::ShowHint() {}
void UIManager::PressHelp() {}
void UIManager::PuzzleControllerSendHelp() {}
void UIManager::PressShare() {}
void UIManager::ShowRotate(Vec3, Vec3) {}
void UIManager::CompletePuzzleBeforeAnim() {}
void UIManager::CompletePuzzleAfterAnim() {}
void UIManager::DisableShowHelpObject(bool) {}
void UIManager::ShowPopAlertNeedCompletePuzzles(int) {}
void UIManager::OnAppInBackgroud() {}
void UIManager::AndroidNavigationBack() {}

}  // namespace ts
