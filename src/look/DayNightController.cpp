/*
 * Paints one style over the referenced graphics, working from the value in the saved game.
 * Starting up only paints, while a style change paints first and then notifies the menu. A caller
 * must therefore save the new style before calling ChangeStyle, or the old colours are applied
 * again.
 */
#include "look/DayNightController.h"

#include "look/StyleNotices.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "save/SavedGame.h"

namespace ts {

void DayNightController::Describe(Fields& fields) {
    fields.Field("mScrollView", mScrollView);
    fields.Field("CameraMain", CameraMain);
    fields.Field("HeadGradient", HeadGradient);
    fields.Field("BottomGradient", BottomGradient);
    fields.Field("HelpButtonText", HelpButtonText);
    fields.Field("HintButtonText", HintButtonText);
    fields.Field("Transitions", Transitions);
    fields.Field("DayBack", DayBack);
    fields.Field("NightBack", NightBack);
    fields.Field("DayTransition", DayTransition);
    fields.Field("NightTransition", NightTransition);
    fields.Field("Labels", Labels);
    fields.Field("DayLabel", DayLabel);
    fields.Field("NightLabel", NightLabel);
}

void DayNightController::Start() {
    ChangeStyleBack();
}

void DayNightController::ChangeStyle() {
    ChangeStyleBack();
    if (mScrollView) mScrollView->StyleChanged();
}

void DayNightController::ChangeStyleBack() {
    // Zero is day; every other stored value counts as night.
    const bool night = SavedGame::Shared().GetStyle() != 0;
    const Color back = night ? NightBack : DayBack;
    const Color transition = night ? NightTransition : DayTransition;
    if (CameraMain) CameraMain->backgroundColor = back;
    // The casts give the Image and Text pointers one common type, which the braced list needs;
    // null entries are skipped.
    for (Graphic* graphic :
         {static_cast<Graphic*>(HeadGradient.Get()), static_cast<Graphic*>(BottomGradient.Get()),
          static_cast<Graphic*>(HelpButtonText.Get()), static_cast<Graphic*>(HintButtonText.Get())})
        if (graphic) graphic->color = back;
    // With NightTransition at (0, 0, 0, 1), an image at alpha 0.4 ends as (0, 0, 0, 0.4), so a
    // fade under way keeps its progress.
    for (const Ref<Image>& image : Transitions)
        if (image) image->color = {transition.r, transition.g, transition.b, image->color.a};
    const Color label = night ? NightLabel : DayLabel;
    for (const Ref<Graphic>& graphic : Labels)
        if (graphic) graphic->color = label;
}

}  // namespace ts
