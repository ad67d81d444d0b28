#pragma once
// Gives one UI element a layout of its own while the screen is wider than tall (a phone on its side,
// a tablet turned, a wide desktop window): its anchors, pivot, anchored position and size delta
// become the Landscape values, and the values it had go back when the screen stands upright again.
// Unlike the pad switch it follows the screen as it turns, checked every frame and applied only
// when the shape changes; the values it puts back are the ones the element had when it turned, so
// whatever set them before (the scene, the pad switch) stays the portrait layout.
#include <optional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ts {

class LandscapeLayout final : public Component {
public:
    Vec2 LandscapeAnchorMin{0, 0};
    Vec2 LandscapeAnchorMax{1, 1};
    Vec2 LandscapePivot{0.5f, 0.5f};
    Vec2 LandscapePosition{0, 0};
    Vec2 LandscapeSizeDelta{0, 0};

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "LandscapeLayout"; }

protected:
    void Start() override { Follow(); }
    void Update() override { Follow(); }

private:
    struct Values {
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    };
    void Follow();

    bool landscape_ = false;
    std::optional<Values> upright_;  // what the element had before it turned
};

}  // namespace ts
