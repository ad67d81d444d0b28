#pragma once
// What the canvas draws and what touches hit: the common part of images and labels.
//
// The colour drawn is `color` times the tint, channel by channel (alpha too). `color` is the
// designer's and the game's (fades, styles and the animator set it through Tintable); the tint belongs
// to the element's button, which fades it between its state colours (CrossFadeTint). A graphic whose
// drawn alpha is 0 draws nothing but still catches touches when raycastTarget is on: an invisible
// full-screen image with raycastTarget blocks every touch below it.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Tintable.h"
#include "platform/core/UiRect.h"
#include "platform/ui/Affine2.h"
#include "platform/ui/DrawList.h"

namespace ts {

class RectTransform;

class Graphic : public Component, public Tintable {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // catches touches

    Color GetColor() const override { return color; }
    void SetColor(const Color& value) override { color = value; }

    // The tint applied now (white when no button tints this graphic), as the renderer multiplies it
    // into `color`; during a fade, the value of the current frame.
    Color CurrentTint() const { return tint_; }
    // Fades the tint linearly to `target` over `duration` seconds of frame time, starting from the
    // tint it has now; 0 or less sets it at once. The fade advances in the canvas's late pass, by each
    // frame's time, the first step in the frame of the call.
    void CrossFadeTint(const Color& target, float duration);
    bool TintFading() const { return fading_; }
    // How many graphics have a tint fade under way, anywhere (the canvases advance them in full
    // layouts only).
    static int FadingCount();
    // The colour the renderer draws: color times tint.
    Color DrawnColor() const;

    // The RectTransform on the same object, or nullptr.
    RectTransform* GetRectTransform() const;

    // Where this graphic may draw, in its own units, given its rectangle: the rectangle itself unless
    // the kind draws outside it. The canvas leaves out whole subtrees whose bounds are off the screen.
    virtual UiRect DrawBounds(const UiRect& rect) const { return rect; }

    // False for kinds that a canvas neither draws nor hits (labels placed in the 3D scene).
    virtual bool OnCanvas() const { return true; }

    // Called by the canvas: advance the tint fade by one frame.
    void AdvanceTint(float deltaSeconds);
    // Called by the canvas: add this graphic's quads. `rect` is the element's rectangle in its own
    // units, `toScreen` maps those units to pixels; `clip` is the clip to draw with. Only called for
    // active, enabled graphics whose drawn alpha is above 0.
    virtual void Emit(DrawList& out, const UiRect& rect, const Affine2& toScreen, const UiClip& clip,
                      const UiRect& visible) = 0;

    void Describe(Fields& fields) override;

protected:
    Graphic() = default;
    ~Graphic() override;

private:
    void SetFading(bool fading);

    Color tint_{1, 1, 1, 1};
    Color fadeFrom_{1, 1, 1, 1};
    Color fadeTo_{1, 1, 1, 1};
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;
    bool fading_ = false;
};

// Colour times colour, channel by channel.
inline Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace ts
