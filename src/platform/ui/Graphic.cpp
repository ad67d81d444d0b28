/*
 * Fades a graphic's tint between two colours: CrossFadeTint stores the ends and the duration, and
 * AdvanceTint moves the tint along until it lands on the target. SetFading alone changes the count
 * of running fades, which all graphics share.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace ts {

namespace {

int fadingCount = 0;

}  // namespace

Graphic::~Graphic() {
    // A graphic destroyed in mid-fade would otherwise stay in the count.
    SetFading(false);
}

int Graphic::FadingCount() {
    return fadingCount;
}

void Graphic::SetFading(bool fading) {
    // Restarting a running fade must not count it twice.
    if (fading == fading_) return;
    fading_ = fading;
    fadingCount += fading ? 1 : -1;
}

void Graphic::CrossFadeTint(const Color& target, float duration) {
    if (duration <= 0 || tint_ == target) {
        tint_ = target;
        SetFading(false);
        return;
    }
    fadeFrom_ = tint_;
    fadeTo_ = target;
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
    SetFading(true);
    GetScene().KeepAwake(duration);
}

void Graphic::AdvanceTint(float deltaSeconds) {
    if (!fading_) return;
    fadeElapsed_ += deltaSeconds;
    const float t = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
    // The end takes the target itself, so no rounding error is left in the tint.
    tint_ = t >= 1 ? fadeTo_ : Lerp(fadeFrom_, fadeTo_, t);
    if (t >= 1) SetFading(false);
}

Color Graphic::DrawnColor() const {
    return Multiply(color, tint_);
}

RectTransform* Graphic::GetRectTransform() const {
    return Object().GetComponent<RectTransform>();
}

void Graphic::Describe(Fields& fields) {
    fields.Field("color", color);
    fields.Field("raycastTarget", raycastTarget);
}

}  // namespace ts
