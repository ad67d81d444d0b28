/*
 * Plays a message by moving a timer along the visibility curve and scaling the designed alpha of
 * text and background by the curve's value. Start captures those colours and the curve's length
 * and leaves the timer at that length, which means idle. ShowPop and ShowPopFor set the timer back
 * to 0, Update advances it, and Hide jumps it to the end. Start has to come before the first
 * showing, which relies on what it captured.
 */
#include "flow/PopAlert.h"

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ts {

namespace {

Color WithAlpha(const Color& c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

}  // namespace

void PopAlert::Describe(Fields& fields) {
    fields.Field("TextView", TextView);
    fields.Field("animationCurve", animationCurve);
}

void PopAlert::Start() {
    backView = Object().GetComponent<Image>();
    // Captured before the alpha is zeroed below; the other way round, every later showing would
    // scale an alpha of 0.
    if (TextView) textViewColor = TextView->color;
    if (backView) backViewColor = backView->color;
    if (TextView) TextView->color = WithAlpha(textViewColor, 0);
    if (backView) backView->color = WithAlpha(backViewColor, 0);
    timeAnimation = animationCurve.Length();
    timerAnimation = timeAnimation;
}

void PopAlert::ShowPop(const std::string& text) {
    if (TextView) TextView->text = text;
    timerAnimation = 0;
    timeScale = 1;
    GetScene().KeepAwake(timeAnimation + Scene::kFrameSumMargin);
}

void PopAlert::ShowPopFor(const std::string& text, float seconds) {
    if (!(seconds > 0) || !(timeAnimation > 0)) return;
    if (TextView) TextView->text = text;
    timerAnimation = 0;
    // A curve of 2 seconds shown for 1 second gives a scale of 2.
    timeScale = timeAnimation / seconds;
    GetScene().KeepAwake(seconds + Scene::kFrameSumMargin);
}

void PopAlert::Hide() {
    if (!Showing()) return;
    timerAnimation = timeAnimation;
    const float v = animationCurve.Evaluate(timerAnimation);
    if (TextView) TextView->color = WithAlpha(textViewColor, v * textViewColor.a);
    if (backView) backView->color = WithAlpha(backViewColor, v * backViewColor.a);
}

void PopAlert::Update() {
    if (!(timerAnimation < timeAnimation)) return;
    timerAnimation += Time().deltaTime * timeScale;
    const float v = animationCurve.Evaluate(timerAnimation);
    if (TextView) TextView->color = WithAlpha(textViewColor, v * textViewColor.a);
    if (backView) backView->color = WithAlpha(backViewColor, v * backViewColor.a);
}

}  // namespace ts
