#pragma once
// Keeps an element at a width-to-height ratio by driving its RectTransform at each layout:
//   WidthControlsHeight  the height follows the width: height = width / aspectRatio;
//   HeightControlsWidth  the width follows the height: width = height * aspectRatio;
//   FitInParent          the largest rectangle of that ratio inside the parent, centred on it;
//   EnvelopeParent       the smallest rectangle of that ratio that covers the parent, centred on it.
// The two parent modes set the anchors to the parent's corners and the anchored position to 0 and
// size the element through sizeDelta; the first two change only sizeDelta along the driven axis.
// Only an active, enabled fitter drives; None leaves the element alone.
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class RectTransform;
struct UiRect;

enum class AspectMode : std::uint8_t {
    None,
    WidthControlsHeight,
    HeightControlsWidth,
    FitInParent,
    EnvelopeParent
};

class AspectRatioFitter final : public Component {
public:
    AspectMode GetAspectMode() const { return aspectMode_; }
    void SetAspectMode(AspectMode mode);
    float AspectRatio() const { return aspectRatio_; }
    // Width divided by height; values of 0 or less count as a tiny positive ratio.
    void SetAspectRatio(float ratio);

    // Called by the canvas during layout, with the parent's rectangle in the parent's units.
    void Drive(RectTransform& rect, const UiRect& parentRect) const;

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "AspectRatioFitter"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AspectMode aspectMode_ = AspectMode::None;
    float aspectRatio_ = 1;
};

}  // namespace ts
