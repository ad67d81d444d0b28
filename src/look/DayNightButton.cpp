/*
 * Shows one of two sprites by the saved style and, on a press, changes that style and passes the
 * change on. The button keeps no copy of the style, so the saved game must change first.
 */
#include "look/DayNightButton.h"

#include "look/DayNightController.h"
#include "look/SoundController.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "save/SavedGame.h"

namespace ts {

void DayNightButton::Describe(Fields& fields) {
    fields.Field("SpriteDay", SpriteDay);
    fields.Field("SpriteNight", SpriteNight);
    fields.Field("Controller", Controller);
    fields.Field("Icon", Icon);
}

void DayNightButton::Start() {
    if (Button* button = Object().GetComponent<Button>())
        button->onClick.AddListener([this] { PressButton(); });
    SetSprite();
}

void DayNightButton::PressButton() {
    // Comes before the next two calls: both read the style back from the saved game.
    SavedGame::Shared().SetStyle();
    SetSprite();
    if (Controller) Controller->ChangeStyle();
    SoundController::Shared().Click();
}

void DayNightButton::SetSprite() {
    Image* image = Icon ? Icon.Get() : Object().GetComponent<Image>();
    if (image) image->sprite = SavedGame::Shared().GetStyle() != 0 ? SpriteNight : SpriteDay;
}

}  // namespace ts
