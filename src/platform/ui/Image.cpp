/*
 * Builds one quad for a sprite or a plain colour. Emit takes the area from PictureRect, maps its
 * corners to pixels, drops the quad if it misses the visible area, and otherwise adds it to the
 * draw list.
 */
#include "platform/ui/Image.h"

#include "platform/core/Fields.h"
#include "platform/graphics/Texture.h"
#include "platform/ui/RectTransform.h"

namespace ts {

UiRect Image::PictureRect(const UiRect& rect) const {
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || rect.width <= 0 ||
        rect.height <= 0)
        return rect;
    const RectTransform* own = GetRectTransform();
    const Vec2 pivot = own ? own->Pivot() : Vec2(0.5f, 0.5f);
    const float spriteAspect = sprite->width / sprite->height;
    const float rectAspect = rect.width / rect.height;
    UiRect fitted = rect;
    // A sprite of 200 x 100 in a 100 x 100 rectangle keeps the width and gets height 50; a pivot.y
    // of 0.5 then raises it by half of the spare 50, that is 25.
    if (spriteAspect > rectAspect) {
        fitted.height = rect.width / spriteAspect;
        fitted.y += (rect.height - fitted.height) * pivot.y;
    } else {
        fitted.width = rect.height * spriteAspect;
        fitted.x += (rect.width - fitted.width) * pivot.x;
    }
    return fitted;
}

void Image::Emit(DrawList& out, const UiRect& rect, const Affine2& toScreen, const UiClip& clip,
                 const UiRect& visible) {
    const UiRect shown = PictureRect(rect);
    UiQuad quad;
    quad.corners = {toScreen.Apply(shown.Min()), toScreen.Apply({shown.x + shown.width, shown.y}),
                    toScreen.Apply(shown.Max()), toScreen.Apply({shown.x, shown.y + shown.height})};
    const UiRect bounds = UiRect::Bounds(quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3]);
    if (!bounds.Overlaps(visible)) return;
    quad.color = DrawnColor();
    quad.clip = clip;
    // A texture without a size would mean dividing by zero below; such a quad stays Plain and
    // shows the colour alone.
    if (sprite && sprite->texture && sprite->texture->Width() > 0 && sprite->texture->Height() > 0) {
        // A 32 x 32 sprite at (0, 0) in a 64 x 128 texture gets u from 0 to 0.5 and v from 0.75 to
        // 1.
        const auto w = static_cast<float>(sprite->texture->Width());
        const auto h = static_cast<float>(sprite->texture->Height());
        // Sprite rectangles count from the bottom-left; texture coordinates from the top-left.
        quad.uv = {sprite->x / w, 1 - (sprite->y + sprite->height) / h, (sprite->x + sprite->width) / w,
                   1 - sprite->y / h};
        quad.kind = UiTextureKind::Picture;
        quad.texture = sprite->texture;
    }
    out.Add(std::move(quad));
}

void Image::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields.Field("sprite", sprite);
    fields.Field("preserveAspect", preserveAspect);
}

}  // namespace ts
