#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace ts {

void Graphic::CrossFadeTint(const Color& target, float duration) {
    if (duration <= 0 || tint_ == target) {
        tint_ = target;
        fading_ = false;
        return;
    }
    fadeFrom_ = tint_;
    fadeTo_ = target;
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
    fading_ = true;
    GetScene().KeepAwake(duration);
}

void Graphic::AdvanceTint(float deltaSeconds) {
    if (!fading_) return;
    fadeElapsed_ += deltaSeconds;
    const float t = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
    tint_ = t >= 1 ? fadeTo_ : Lerp(fadeFrom_, fadeTo_, t);
    if (t >= 1) fading_ = false;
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
