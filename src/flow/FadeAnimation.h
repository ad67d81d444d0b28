#pragma once
// Fades a UI panel, with listed child images and labels, in (alpha 0 to 1) or out (1 to 0) over
// TimeAnimation seconds, linearly, and lets the panel catch touches while it fades. The launch panel
// and the curtain between menu and puzzle are two of these.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ts {

class Image;
class Text;

class FadeAnimation : public Component {
public:
    // Designer settings; read, never written.
    float TimeAnimation = 1;  // seconds of one fade; above 0
    bool OnEnableFadeIn = false;
    bool EnableRaycastAnimation = true;  // the panel catches touches while it fades (idle: the opposite)
    std::vector<Ref<Image>> ChildImages;
    std::vector<Ref<Text>> ChildTexts;

    void FadeIn();
    void FadeOut();
    // A fade runs.
    bool IsWork() const { return fadeIn || fadeOut; }

    std::string_view KindName() const override { return "FadeAnimation"; }

private:
    bool fadeIn = false;
    bool fadeOut = false;
};

}  // namespace ts
