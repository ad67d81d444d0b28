/*
 * Runs a linear alpha fade from two flags, which give the direction and tell whether a fade runs,
 * and one timer for its progress. FadeIn and FadeOut both restart it through Begin, Update
 * advances it, and ChangeFade clears the flags at the end. Awake looks up the panel's image;
 * without one only the listed children fade.
 */
#include "flow/FadeAnimation.h"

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
    ChangeFade(Time().deltaTime);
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
    timerAnimation = 0;
    GetScene().KeepAwake(TimeAnimation + Scene::kFrameSumMargin);
    // A step of 0 writes the starting alpha without using up time; the flags and timer must be set
    // before it.
    ChangeFade(0);
}

void FadeAnimation::ChangeFade(float deltaTime) {
    if (!fadeIn && !fadeOut) return;
    if (!(timerAnimation < TimeAnimation)) return;
    timerAnimation += deltaTime;
    float alpha = 0;
    // The timer can overshoot, so the end value is set, not computed: 1.02 seconds into a 1-second
    // fade-in would give 1.02.
    if (timerAnimation >= TimeAnimation) {
        alpha = fadeIn ? 1.0f : 0.0f;
        fadeIn = false;
        fadeOut = false;
        if (imageMain) imageMain->raycastTarget = !EnableRaycastAnimation;
    } else {
        // Half a second into a 2-second fade, `done` is 0.25: alpha 0.25 fading in, 0.75 fading
        // out.
        const float done = timerAnimation / TimeAnimation;
        alpha = fadeIn ? done : 1 - done;
    }
    SetAlpha(alpha);
}

void FadeAnimation::SetAlpha(float alpha) {
    if (imageMain) imageMain->color.a = alpha;
    for (const Ref<Image>& image : ChildImages)
        if (image) image->color.a = alpha;
    for (const Ref<Text>& text : ChildTexts)
        if (text) text->color.a = alpha;
}

}  // namespace ts
