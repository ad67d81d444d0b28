#pragma once
// Colours the parts of the screen that follow the day or night style: the camera background, the top
// and bottom gradients and the Help and Hint texts take the style's background colour; transition
// images take its transition colour but keep their own alpha; the listed labels take its label colour.
// The style itself lives only in the saved game and is read again on every use.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class Camera;
class Graphic;
class Image;
class StyledView;
class Text;

class DayNightController final : public Component {
public:
    Ref<StyledView> mScrollView;  // the picture menu; told of a change
    Ref<Camera> CameraMain;
    Ref<Image> HeadGradient;
    Ref<Image> BottomGradient;
    Ref<Text> HelpButtonText;  // takes the background colour: meant for a text on a coloured button
    Ref<Text> HintButtonText;
    std::vector<Ref<Image>> Transitions;  // any number; alpha is never changed
    Color DayBack{1, 1, 1, 1};
    Color NightBack{0, 0, 0, 1};
    Color DayTransition{1, 1, 1, 1};  // alpha unused
    Color NightTransition{0, 0, 0, 1};
    // Labels and icons that lie on the background itself, so they need a colour of their own
    // against each background: all four channels of DayLabel or NightLabel.
    std::vector<Ref<Graphic>> Labels;
    Color DayLabel{0, 0, 0, 1};
    Color NightLabel{1, 1, 1, 1};

    // Applies the saved style, then tells the menu, which redraws its tiles and headers when its own
    // object is switched on (while a puzzle shows, the flow refreshes them when the menu returns).
    void ChangeStyle();

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "DayNightController"; }

protected:
    void Start() override;

private:
    void ChangeStyleBack();
};

}  // namespace ts
