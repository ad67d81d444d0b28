/*
 * Ties a UI button to the sound setting held by SoundController. Start hooks the press and sets
 * the first picture; each press then runs through PressSound. No copy of the setting is kept here,
 * so the picture is chosen from the controller's value each time.
 */
#include "look/SoundButton.h"

#include "look/SoundController.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace ts {

void SoundButton::Describe(Fields& fields) {
    fields.Field("SpriteSoundOn", SpriteSoundOn);
    fields.Field("SpriteSoundOff", SpriteSoundOff);
    fields.Field("Icon", Icon);
}

void SoundButton::Start() {
    if (Button* button = Object().GetComponent<Button>()) {
        // The handler checks its Ref: a button that outlives this component calls nothing.
        button->onClick.AddListener([self = Ref<SoundButton>(this)] {
            if (SoundButton* sound = self.Get()) sound->PressSound();
        });
    }
    // Outside the button check, so the picture matches the stored setting even without a button.
    SetShowButtonSound();
}

void SoundButton::SetShowButtonSound() {
    Image* image = Icon ? Icon.Get() : Object().GetComponent<Image>();
    if (!image) return;
    image->sprite = SoundController::Shared().GetSoundEnable() ? SpriteSoundOn : SpriteSoundOff;
}

void SoundButton::PressSound() {
    SoundController& sound = SoundController::Shared();
    sound.SetSound();
    SetShowButtonSound();
    sound.Click();
}

}  // namespace ts
