/*
 * Fills in a stage header from the saved game each time SetParam is called; a label or background
 * that is absent is skipped.
 */
#include "menu/GroupScrollView.h"

#include <algorithm>
#include <string>

#include "look/LocalizationManager.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "save/SavedGame.h"

namespace ts {

void GroupScrollView::Describe(Fields& fields) {
    fields.Field("_Text", progressLabel);
    fields.Field("_TextStage", titleLabel);
    fields.Field("ColorDay", ColorDay);
    fields.Field("ColorNight", ColorNight);
}

void GroupScrollView::Awake() {
    // Looked up once here, so a SetParam that ran before Awake would leave the colour as it was.
    headerBackground = Object().GetComponent<Image>();
}

void GroupScrollView::SetParam(int stage, int need) {
    const SavedGame& saved = SavedGame::Shared();
    const int solved = saved.GetCountCompletePuzzle();
    // The solved count is capped at the need: 12 solved with a need of 8 reads "8/8".
    if (Text* progress = progressLabel.Get())
        progress->text = std::to_string(std::min(solved, need)) + "/" + std::to_string(need);
    if (Text* title = titleLabel.Get())
        title->text = LocalizationManager::Shared().GetText("Stage") + " " + std::to_string(stage + 1);
    if (Image* background = headerBackground.Get()) background->color = saved.GetStyle() == 1 ? ColorNight : ColorDay;
}

}  // namespace ts
