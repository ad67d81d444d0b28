#pragma once
// The style button: a press switches and saves the style, shows the picture of the new style,
// has the controller re-colour the screen and clicks.
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ts {

class DayNightController;
class Image;
struct Sprite;

class DayNightButton final : public Component {
public:
    std::shared_ptr<Sprite> SpriteDay;    // shown while the style is day
    std::shared_ptr<Sprite> SpriteNight;  // shown while the style is night
    Ref<DayNightController> Controller;
    // The image that shows the style's picture: an icon on the button; unset, the button's own image.
    Ref<Image> Icon;

    void PressButton();
    void SetSprite();

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "DayNightButton"; }

protected:
    void Start() override;
};

}  // namespace ts
