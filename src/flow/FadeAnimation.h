#pragma once
// Fades a UI panel, with listed child images and labels, in (alpha 0 to 1) or out (1 to 0) over
// TimeAnimation seconds, linearly, and lets the panel catch touches while it fades. The launch panel
// and the curtain between menu and puzzle are two of these.
//
// The alpha written is absolute: it replaces the alpha of the panel's image and of every listed child,
// whose red, green and blue stay. A fade advances by each frame's time and its last frame lands exactly
// on 1 or 0. The panel's object stays active after a fade-out; it is then only transparent. A fade
// started during another restarts from its own start value at once.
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
    float TimeAnimation = 1;      // seconds of one fade; above 0 (a scene with less is refused)
    bool OnEnableFadeIn = false;  // a fade-in starts each time the component is enabled
    // The panel catches touches while it fades; when idle it catches them exactly when this is false.
    bool EnableRaycastAnimation = true;
    std::vector<Ref<Image>> ChildImages;  // faded with the panel, in list order
    std::vector<Ref<Text>> ChildTexts;
    // Seconds a fade-out first holds the panel whole, while its listed children fade out over the
    // second half of the hold, so that the panel leaves bare and its words never show over what it
    // uncovers. The fade runs (IsWork) through the hold. 0: no hold, the children fade with the panel.
    float HoldOut = 0;
    // Where the player asks for less motion the fades are quick: this many times as fast (1: as set).
    float Pace = 1;

    // From alpha 0, replacing any fade that runs.
    void FadeIn();
    // From alpha 1, replacing any fade that runs.
    void FadeOut();
    // A fade runs.
    bool IsWork() const { return fadeIn || fadeOut; }

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "FadeAnimation"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    // Advances the running fade by `deltaTime` seconds and writes its alpha.
    void ChangeFade(float deltaTime);
    void Begin(bool in);
    // The panel's alpha, and its listed children's.
    void SetAlpha(float alpha, float child);

    Ref<Image> imageMain;  // the panel: the image on this object
    float timerAnimation = 0;
    bool fadeIn = false;
    bool fadeOut = false;
};

}  // namespace ts
