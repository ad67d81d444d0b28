#include "flow/UIManager.h"

namespace ts {

// The flow's reactions (the turn hint, hiding and showing the puzzle-screen buttons) come with the
// flow's screens; until then the notices are received and dropped.
void UIManager::ShowRotate(Vec3, Vec3) {}

void UIManager::CompletePuzzleBeforeAnim() {}

void UIManager::CompletePuzzleAfterAnim() {}

}  // namespace ts
