#pragma once
// A picture in a UI rectangle: a sprite stretched over the element's rectangle, or a plain colour
// when there is no sprite. With preserveAspect the sprite keeps its width-to-height ratio inside the
// rectangle; the spare room is left on the sides the pivot picks (centred for a centred pivot). Touches
// hit the whole rectangle either way.
#include <memory>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace ts {

struct Sprite;

class Image final : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // nullptr: a plain colour rectangle
    bool preserveAspect = false;

    // The part of `rect` (own units) that the picture covers, after preserveAspect.
    UiRect PictureRect(const UiRect& rect) const;

    void Emit(DrawList& out, const UiRect& rect, const Affine2& toScreen, const UiClip& clip,
              const UiRect& visible) override;
    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "Image"; }
};

}  // namespace ts
