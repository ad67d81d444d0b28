/*
 * Each frame compares the tint of the object's own image with the colour last handed out, and
 * copies it to the listed children when they differ. Start must find that image; without one,
 * Update returns at once.
 */
#include "look/ButtonChildsColor.h"

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

namespace ts {
namespace {

// The float nearest to 1e-10: a smaller sum of squared channel differences is no change.
constexpr float kSameColor = 9.99999944e-11f;

// Squaring keeps opposite differences from cancelling. One step of an 8-bit channel, 1/255,
// squares to about 0.000015, far above the limit.
bool Same(const Color& a, const Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < kSameColor;
}

}  // namespace

void ButtonChildsColor::Describe(Fields& fields) {
    fields.Field("childsImages", childsImages);
}

void ButtonChildsColor::Start() {
    Image* image = Object().GetComponent<Image>();
    _renderer = Ref<Graphic>(image);
    if (!image) return;
    currentColor = image->color;
    ChangeColor();
}

void ButtonChildsColor::Update() {
    if (!_renderer) return;
    const Color applied = _renderer->CurrentTint();
    if (Same(applied, currentColor)) return;
    // Stored first, because ChangeColor reads the colour from this field.
    currentColor = applied;
    ChangeColor();
}

void ButtonChildsColor::ChangeColor() {
    for (const Ref<Image>& image : childsImages)
        if (image) image->color = currentColor;
}

}  // namespace ts
