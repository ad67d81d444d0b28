#pragma once
// Keeps a UI element clear of the screen's notches, rounded corners and system bars: the canvas lays
// the element out in the part of its parent's rectangle that lies inside the screen's safe area
// (Input::SafeInsets) instead of the whole of it, so its anchors and offsets count from the safe
// edges. Put one on the panels whose buttons and texts must stay in reach, never on a backdrop that
// should cover the whole screen. Where the screen reports no insets it changes nothing.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace ts {

class SafeArea final : public Component {
public:
    std::string_view KindName() const override { return "SafeArea"; }

protected:
    void OnEnable() override { RectTransform::MarkLayoutChanged(); }
    void OnDisable() override { RectTransform::MarkLayoutChanged(); }
};

}  // namespace ts
