#pragma once
// The advanced text label placed in the 3D scene rather than on a canvas. It carries the same settings
// as the UI labels; canvases neither draw it nor send touches to it, even below one. The 3D pass does
// not draw it yet: the game only sets its text.
#include <string_view>

#include "platform/ui/TextGraphic.h"

namespace ts {

class WorldText final : public TextGraphic {
public:
    bool OnCanvas() const override { return false; }
    std::string_view KindName() const override { return "WorldText"; }
};

}  // namespace ts
