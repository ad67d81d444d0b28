/*
 * Compares the screen's width-to-height ratio with one threshold and writes the chosen set of
 * values to the element's RectTransform and AspectRatioFitter. A component that is absent, or a
 * part that is not enabled, is passed over.
 */
#include "look/iPadToChange.h"

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/RectTransform.h"

namespace ts {

void iPadToChange::Describe(Fields& fields) {
    fields.Field("ScreenAspect", ScreenAspect);
    fields.Field("EnableAnchorX", EnableAnchorX);
    fields.Field("NormalAnchorX", NormalAnchorX);
    fields.Field("PadAnchorX", PadAnchorX);
    fields.Field("EnableAnchorY", EnableAnchorY);
    fields.Field("NormalAnchorY", NormalAnchorY);
    fields.Field("PadAnchorY", PadAnchorY);
    fields.Field("EnableAspect", EnableAspect);
    fields.Field("NormalAspect", NormalAspect);
    fields.Field("PadAspect", PadAspect);
}

void iPadToChange::Change() {
    const Input& input = InputOf(GetScene());
    if (input.ScreenHeight() <= 0) return;  // no screen known: leave the scene's layout
    const float ratio = static_cast<float>(input.ScreenWidth()) / static_cast<float>(input.ScreenHeight());
    // With the default 0.7, a 1536 x 2048 screen (0.75) is wide and a 1080 x 1920 one (0.5625) is
    // not.
    const bool wide = ratio > ScreenAspect;
    if (RectTransform* rect = Object().GetComponent<RectTransform>()) {
        if (EnableAnchorX) {
            const Vec2 x = wide ? PadAnchorX : NormalAnchorX;
            // The pair holds the minimum and maximum of this axis; the other axis is read back
            // from the rect, so the two blocks can both run without undoing each other.
            rect->SetAnchors({x.x, rect->AnchorMin().y}, {x.y, rect->AnchorMax().y});
        }
        if (EnableAnchorY) {
            const Vec2 y = wide ? PadAnchorY : NormalAnchorY;
            rect->SetAnchors({rect->AnchorMin().x, y.x}, {rect->AnchorMax().x, y.y});
        }
    }
    if (EnableAspect)
        if (AspectRatioFitter* fitter = Object().GetComponent<AspectRatioFitter>())
            fitter->SetAspectRatio(wide ? PadAspect : NormalAspect);
}

}  // namespace ts
