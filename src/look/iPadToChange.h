#pragma once
// Gives one UI element its pad values on wide screens (width / height strictly above ScreenAspect,
// such as tablets held upright) and its normal values otherwise: horizontal anchors, vertical anchors
// and the ratio of its aspect-ratio fitter, each only when enabled. Once, when it starts; later changes
// of the screen do not re-run it. Anchor pairs are (minimum, maximum) along one axis.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ts {

class iPadToChange final : public Component {
public:
    float ScreenAspect = 0.7f;
    bool EnableAnchorX = false;
    Vec2 NormalAnchorX{0, 1};
    Vec2 PadAnchorX{0, 1};
    bool EnableAnchorY = false;
    Vec2 NormalAnchorY{0, 1};
    Vec2 PadAnchorY{0, 1};
    bool EnableAspect = false;
    float NormalAspect = 1;
    float PadAspect = 1;

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "iPadToChange"; }

protected:
    void Start() override { Change(); }

private:
    void Change();
};

}  // namespace ts
