/*
 * Compares the screen's width and height on each call and touches the element only when the answer
 * differs from the remembered one. Turning wide stores the current layout before overwriting it,
 * and turning back restores that copy, so changes made to these values while wide are lost.
 */
#include "look/LandscapeLayout.h"

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace ts {

void LandscapeLayout::Describe(Fields& fields) {
    fields.Field("LandscapeAnchorMin", LandscapeAnchorMin);
    fields.Field("LandscapeAnchorMax", LandscapeAnchorMax);
    fields.Field("LandscapePivot", LandscapePivot);
    fields.Field("LandscapePosition", LandscapePosition);
    fields.Field("LandscapeSizeDelta", LandscapeSizeDelta);
}

void LandscapeLayout::Follow() {
    const Input& input = InputOf(GetScene());
    if (input.ScreenHeight() <= 0) return;  // no screen known: leave the scene's layout
    // A square screen, such as 800 by 800, counts as upright.
    const bool landscape = input.ScreenWidth() > input.ScreenHeight();
    if (landscape == landscape_) return;
    RectTransform* rect = Object().GetComponent<RectTransform>();
    if (!rect) return;
    // Recorded only once a RectTransform is found, so without one the next frame tries again.
    landscape_ = landscape;
    if (landscape) {
        upright_ = Values{rect->AnchorMin(), rect->AnchorMax(), rect->Pivot(), rect->AnchoredPosition(),
                          rect->SizeDelta()};
        rect->SetAnchors(LandscapeAnchorMin, LandscapeAnchorMax);
        rect->SetPivot(LandscapePivot);
        rect->SetAnchoredPosition(LandscapePosition);
        rect->SetSizeDelta(LandscapeSizeDelta);
    } else if (upright_) {
        rect->SetAnchors(upright_->anchorMin, upright_->anchorMax);
        rect->SetPivot(upright_->pivot);
        rect->SetAnchoredPosition(upright_->position);
        rect->SetSizeDelta(upright_->sizeDelta);
    }
}

}  // namespace ts
