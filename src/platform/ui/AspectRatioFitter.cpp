/*
 * Keeps a rectangle's width at a set multiple of its height. The setters, Describe, enabling and
 * disabling mark the layout as changed but compute no sizes. Drive does that from the parent
 * rectangle passed in, writing straight into the RectTransform's fields.
 */
#include "platform/ui/AspectRatioFitter.h"

#include <string>

#include "platform/core/Fields.h"
#include "platform/core/UiRect.h"
#include "platform/ui/RectTransform.h"

namespace ts {

namespace {

constexpr float kMinRatio = 1e-3f;

constexpr const char* kModeNames[] = {"None", "WidthControlsHeight", "HeightControlsWidth", "FitInParent",
                                      "EnvelopeParent"};

}  // namespace

void AspectRatioFitter::SetAspectMode(AspectMode mode) {
    if (mode == aspectMode_) return;
    aspectMode_ = mode;
    RectTransform::MarkLayoutChanged();
}

void AspectRatioFitter::SetAspectRatio(float ratio) {
    if (ratio == aspectRatio_) return;
    aspectRatio_ = ratio;
    RectTransform::MarkLayoutChanged();
}

void AspectRatioFitter::OnEnable() {
    RectTransform::MarkLayoutChanged();
}
void AspectRatioFitter::OnDisable() {
    RectTransform::MarkLayoutChanged();
}

void AspectRatioFitter::Drive(RectTransform& rect, const UiRect& parent) const {
    // Zero, negative and NaN ratios all fail this test and become the floor, so the divisions
    // below stay finite; aspectRatio_ itself is left as set.
    const float ratio = aspectRatio_ > kMinRatio ? aspectRatio_ : kMinRatio;
    const Vec2 span = rect.anchorMax_ - rect.anchorMin_;
    switch (aspectMode_) {
        case AspectMode::None:
            return;
        case AspectMode::WidthControlsHeight: {
            const float width = parent.width * span.x + rect.sizeDelta_.x;
            // Size is the parent's size times the anchor span plus sizeDelta_, so the anchored
            // share is subtracted from the wanted height.
            rect.sizeDelta_.y = width / ratio - parent.height * span.y;
            return;
        }
        case AspectMode::HeightControlsWidth: {
            const float height = parent.height * span.y + rect.sizeDelta_.y;
            rect.sizeDelta_.x = height * ratio - parent.width * span.x;
            return;
        }
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            rect.anchorMin_ = {0, 0};
            rect.anchorMax_ = {1, 1};
            rect.anchoredPosition_ = {0, 0};
            rect.sizeDelta_ = {0, 0};
            // Fitting: the parent is wider than the ratio, so the height decides; enveloping: the other way.
            const bool parentWider = parent.height * ratio < parent.width;
            // For a 200 x 100 parent and ratio 1, fitting sets sizeDelta_.x to -100 (100 x 100),
            // while enveloping sets sizeDelta_.y to 100 (200 x 200).
            if (parentWider != (aspectMode_ == AspectMode::FitInParent))
                rect.sizeDelta_.y = parent.width / ratio - parent.height;
            else
                rect.sizeDelta_.x = parent.height * ratio - parent.width;
            return;
        }
    }
}

void AspectRatioFitter::Describe(Fields& fields) {
    EnumField(fields, "aspectMode", aspectMode_, kModeNames);
    fields.Field("aspectRatio", aspectRatio_);
    // The fields are handed over directly, bypassing the setters, so the change is marked here.
    RectTransform::MarkLayoutChanged();
}

}  // namespace ts
