#pragma once
// The sound switch: a press switches sound on or off through SoundController, shows the picture
// that matches the new setting and then plays the click, so the click is heard only when sound has
// just been switched on. The picture goes to `Icon`, or to the image on this object when no icon
// is set; the press comes from the button on this object.
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ts {

class Image;
struct Sprite;

class SoundButton final : public Component {
public:
    std::shared_ptr<Sprite> SpriteSoundOn;   // designer setting: shown while sound is on
    std::shared_ptr<Sprite> SpriteSoundOff;  // designer setting: shown while sound is off
    Ref<Image> Icon;                         // designer setting: where the picture goes; empty: this object

    void PressSound();
    void SetShowButtonSound();

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "SoundButton"; }

protected:
    void Start() override;
};

}  // namespace ts
