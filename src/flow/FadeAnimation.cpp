#include "flow/FadeAnimation.h"

#include <algorithm>

#include <cassert>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ts {

void FadeAnimation::Describe(Fields& fields) {
    fields.Field("TimeAnimation", TimeAnimation);
    fields.Field("OnEnableFadeIn", OnEnableFadeIn);
    fields.Field("EnableRaycastAnimation", EnableRaycastAnimation);
    fields.Field("ChildImages", ChildImages);
    fields.Field("ChildTexts", ChildTexts);
    fields.Field("HoldOut", HoldOut);
    // A fade of no length never advances: it would stay running, and the curtain with it.
    fields.Require("TimeAnimation", TimeAnimation > 0, "must be above 0");
}

void FadeAnimation::Awake() {
    imageMain = Object().GetComponent<Image>();
    if (imageMain) imageMain->raycastTarget = !EnableRaycastAnimation;
}

void FadeAnimation::OnEnable() {
    if (OnEnableFadeIn) FadeIn();
}

void FadeAnimation::Update() {
    ChangeFade(Time().deltaTime * Pace);
}

void FadeAnimation::FadeIn() {
    Begin(true);
}

void FadeAnimation::FadeOut() {
    Begin(false);
}

void FadeAnimation::Begin(bool in) {
    assert(TimeAnimation > 0 && "a fade needs a length above 0");
    fadeIn = false;
    fadeOut = false;
    if (imageMain) imageMain->raycastTarget = EnableRaycastAnimation;
    fadeIn = in;
    fadeOut = !in;
    // A fade-out may first hold the panel whole while its children leave (HoldOut); the timer counts
    // up from minus the hold.
    timerAnimation = in ? 0.0f : -std::max(HoldOut, 0.0f);
    GetScene().KeepAwake(TimeAnimation - timerAnimation + Scene::kFrameSumMargin);
    ChangeFade(0);
}

void FadeAnimation::ChangeFade(float deltaTime) {
    if (!fadeIn && !fadeOut) return;
    if (!(timerAnimation < TimeAnimation)) return;
    timerAnimation += deltaTime;
    const bool out = fadeOut;
    float alpha = 0;
    if (timerAnimation >= TimeAnimation) {
        alpha = fadeIn ? 1.0f : 0.0f;
        fadeIn = false;
        fadeOut = false;
        if (imageMain) imageMain->raycastTarget = !EnableRaycastAnimation;
    } else if (timerAnimation < 0) {
        // The hold: the panel whole, its children fading out over the second half of the hold.
        SetAlpha(1, std::clamp(-timerAnimation / (HoldOut / 2), 0.0f, 1.0f));
        return;
    } else {
        const float done = timerAnimation / TimeAnimation;
        alpha = fadeIn ? done : 1 - done;
    }
    SetAlpha(alpha, out && HoldOut > 0 ? 0.0f : alpha);  // after a hold the children have left already
}

void FadeAnimation::SetAlpha(float alpha, float child) {
    if (imageMain) imageMain->color.a = alpha;
    for (const Ref<Image>& image : ChildImages)
        if (image) image->color.a = child;
    for (const Ref<Text>& text : ChildTexts)
        if (text) text->color.a = child;
}

}  // namespace ts
