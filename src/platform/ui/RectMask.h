#pragma once
// Clips what lies below it to its own rectangle: descendants draw only inside it (the draw list
// carries the clip, and quads wholly outside are left out) and catch touches only inside it. The clip
// is the element's screen bounds in whole pixels, intersected with any mask above. The mask's own
// image, if any, is not clipped by it. Put one on a scroll view's viewport.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace ts {

class RectMask final : public Component {
public:
    std::string_view KindName() const override { return "RectMask"; }

protected:
    void OnEnable() override { RectTransform::MarkLayoutChanged(); }
    void OnDisable() override { RectTransform::MarkLayoutChanged(); }
};

}  // namespace ts
