/*
 * Draws a label by laying its text out in whole pixel sizes and mapping the resulting glyph quads
 * to the screen. Emit does the work and keeps the layout in the cache, rebuilding it when the
 * text, style, box, text scale or atlas no longer match. The cache holds no screen position, so a
 * label that just moves reuses its glyphs. The laid-out measurements and DrawBounds read the same
 * cache, so they have nothing to tell until Emit has run once with something to lay out.
 */
#include "platform/ui/TextGraphic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/FontLibrary.h"

namespace ts {

namespace {

constexpr const char* kAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                        "MiddleLeft", "MiddleCenter", "MiddleRight",
                                        "LowerLeft",  "LowerCenter",  "LowerRight"};

// Relies on the anchors being numbered row by row, as in kAnchorNames: LowerCenter is 7, so 7 % 3
// = 1 gives the centre column here and 7 / 3 = 2 the bottom row in AlignY.
TextAlignX AlignX(TextAnchor a) {
    switch (static_cast<int>(a) % 3) {
        case 0:
            return TextAlignX::Left;
        case 1:
            return TextAlignX::Center;
        default:
            return TextAlignX::Right;
    }
}

TextAlignY AlignY(TextAnchor a) {
    switch (static_cast<int>(a) / 3) {
        case 0:
            return TextAlignY::Top;
        case 1:
            return TextAlignY::Middle;
        default:
            return TextAlignY::Bottom;
    }
}

// Shared by all labels; each one notices a change at its next Emit by comparing it with the scale
// in its cache.
float textScale = 1;

}  // namespace

void TextGraphic::SetTextScale(float scale) {
    // NaN must not get through: it compares unequal to itself, so every Emit would lay its text
    // out again.
    textScale = std::isfinite(scale) ? std::clamp(scale, 1.0f, kMaxTextScale) : 1.0f;
}

float TextGraphic::TextScale() {
    return textScale;
}

// The last layout and what it was made from.
struct TextGraphic::Cache {
    TextLayout layout;
    bool valid = false;
    std::string text;
    const Font* font = nullptr;
    // The designed size before any enlargement. Emit compares this one and not usedPixelSize, or
    // an enlarged label would look changed at every draw.
    int pixelSize = 0;
    float scale = 1;        // the text size it was made at
    int usedPixelSize = 0;  // the size laid out: pixelSize, or more for a text size above 1
    Vec2 box{0, 0};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    float pixelsPerUnit = 1;
    // The glyphs' extent in layout pixels, the rectangle's bottom-left at 0; empty without glyphs.
    Vec2 inkMin{0, 0};
    Vec2 inkMax{0, 0};
};

TextGraphic::TextGraphic() : cache_(std::make_unique<Cache>()) {
    color = {0.196f, 0.196f, 0.196f, 1};
}
// Defined here because the unique_ptr needs the complete Cache type to destroy it.
TextGraphic::~TextGraphic() = default;

Vec2 TextGraphic::LaidOutSize() const {
    const Cache& c = *cache_;
    if (!c.valid || c.pixelsPerUnit <= 0) return {0, 0};
    return Vec2(c.layout.Width(), c.layout.Height()) / c.pixelsPerUnit;
}

// Lays the line out at one pixel per unit, so the width comes out in the label's own units. It
// uses a separate layout, leaving the cache alone, and takes no account of wrapping or the text
// scale.
float TextGraphic::MeasureLine(std::string_view line) const {
    FontLibrary& library = FontLibrary::Shared();
    Font* face = library.Get(font);
    if (!face || fontSize <= 0 || line.empty()) return 0;
    TextStyle style;
    style.font = face;
    style.pixelSize = fontSize;
    style.wrap = false;
    TextLayout measure;
    measure.Layout(line, style, {0, 0, 1e6f, 1e6f}, library.Atlas());
    return measure.Width();
}

int TextGraphic::LaidOutPixelSize() const {
    return cache_->valid ? cache_->usedPixelSize : 0;
}

int TextGraphic::LaidOutLineCount() const {
    return cache_->valid ? cache_->layout.LineCount() : 0;
}

void TextGraphic::Emit(DrawList& out, const UiRect& rect, const Affine2& toScreen, const UiClip& clip,
                       const UiRect& visible) {
    if (text.empty()) return;
    FontLibrary& library = FontLibrary::Shared();
    Font* face = library.Get(font);
    // The length of the transformed x axis, so turning the label does not change its size. A font
    // size of 20 at 1.5 pixels per unit is laid out at 30.
    const float ppu = glm::length(toScreen.x);  // pixels per own unit
    if (!face || ppu <= 0) return;
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * ppu));
    if (pixelSize <= 0) return;
    const Vec2 box = rect.Size() * ppu;
    GlyphAtlas& atlas = library.Atlas();
    Cache& c = *cache_;
    if (!c.valid || c.text != text || c.font != face || c.pixelSize != pixelSize || c.box != box ||
        c.alignment != alignment || c.wrap != wrap || c.lineSpacing != lineSpacing || c.scale != textScale ||
        !c.layout.IsCurrent(atlas)) {
        TextStyle style;
        style.font = face;
        style.pixelSize = pixelSize;
        style.alignX = AlignX(alignment);
        style.alignY = AlignY(alignment);
        style.wrap = wrap;
        style.lineSpacing = lineSpacing;
        c.layout.Layout(text, style, {0, 0, box.x, box.y}, atlas);
        c.usedPixelSize = pixelSize;
        // A size of 20 at a scale of 1.15 aims for 23; the added 0.01 keeps a product that lands
        // just below a whole number from losing a pixel.
        const int largest = static_cast<int>(std::floor(static_cast<float>(pixelSize) * textScale + 0.01f));
        if (largest > pixelSize) {
            // The largest size whose block fits where the block at the designed size fits.
            const Vec2 room = glm::max(box, Vec2(c.layout.Width(), c.layout.Height())) + Vec2(0.5f, 0.5f);
            // Each try overwrites the cached layout, so after the search it holds the last size
            // tried, not necessarily the best one.
            auto fits = [&](int size) {
                style.pixelSize = size;
                c.layout.Layout(text, style, {0, 0, box.x, box.y}, atlas);
                return c.layout.Width() <= room.x && c.layout.Height() <= room.y;
            };
            int low = pixelSize, high = largest;
            if (fits(high)) {
                low = high;
            } else {
                // Throughout the search low fits and high does not. From 20 to 30 with 26 as the
                // largest that fits, it tries 25, 27 and 26 and stops with low at 26.
                while (high - low > 1) {
                    const int mid = (low + high) / 2;
                    (fits(mid) ? low : high) = mid;
                }
            }
            // Needed when the last try failed, since the layout would otherwise be left one size
            // too large.
            if (style.pixelSize != low) {
                style.pixelSize = low;
                c.layout.Layout(text, style, {0, 0, box.x, box.y}, atlas);
            }
            c.usedPixelSize = low;
        }
        c.scale = textScale;
        c.text = text;
        c.font = face;
        c.pixelSize = pixelSize;
        c.box = box;
        c.alignment = alignment;
        c.wrap = wrap;
        c.lineSpacing = lineSpacing;
        c.pixelsPerUnit = ppu;
        c.valid = true;
        c.inkMin = c.inkMax = {0, 0};
        bool first = true;
        for (const GlyphQuad& g : c.layout.Quads()) {
            const Vec2 low{g.x, g.y};
            const Vec2 high{g.x + g.width, g.y + g.height};
            // The first glyph sets the extent outright; starting from 0 would stretch it to the
            // rectangle's corner.
            c.inkMin = first ? low : glm::min(c.inkMin, low);
            c.inkMax = first ? high : glm::max(c.inkMax, high);
            first = false;
        }
    }
    // Layout pixels (the rectangle's bottom-left at 0) to own units to the screen; an upright label
    // starts on a whole pixel so its glyphs stay crisp.
    const float unit = 1 / ppu;
    Affine2 map = toScreen * Affine2{{unit, 0}, {0, unit}, rect.Min()};
    if (map.AxisAligned()) map.origin = {std::round(map.origin.x), std::round(map.origin.y)};
    const Color drawn = DrawnColor();
    for (const GlyphQuad& g : c.layout.Quads()) {
        UiQuad quad;
        quad.corners = {map.Apply({g.x, g.y}), map.Apply({g.x + g.width, g.y}),
                        map.Apply({g.x + g.width, g.y + g.height}), map.Apply({g.x, g.y + g.height})};
        const UiRect bounds =
            UiRect::Bounds(quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3]);
        // Glyphs out of sight are skipped for this draw but stay in the cache, so scrolling them
        // into view needs no new layout.
        if (!bounds.Overlaps(visible)) continue;
        quad.uv = {g.u0, g.v0, g.u1, g.v1};
        quad.color = drawn;
        quad.kind = UiTextureKind::Glyphs;
        quad.atlas = &atlas;
        quad.clip = clip;
        out.Add(std::move(quad));
    }
}

UiRect TextGraphic::DrawBounds(const UiRect& rect) const {
    const Cache& c = *cache_;
    // Equal corners mean there are no glyphs, and the rectangle alone is the answer.
    if (!c.valid || c.pixelsPerUnit <= 0 || c.inkMin == c.inkMax) return rect;
    const Vec2 low = rect.Min() + c.inkMin / c.pixelsPerUnit;
    const Vec2 high = rect.Min() + c.inkMax / c.pixelsPerUnit;
    // Covers the rectangle and any glyphs that stick out of it: at 2 pixels per unit, ink reaching
    // 240 pixels widens a rectangle 100 wide to 120.
    return UiRect::FromMinMax(glm::min(rect.Min(), low), glm::max(rect.Max(), high));
}

void TextGraphic::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields.Field("text", text);
    fields.Field("font", font);
    fields.Field("fontSize", fontSize);
    EnumField(fields, "alignment", alignment, kAnchorNames);
    fields.Field("wrap", wrap);
    fields.Field("lineSpacing", lineSpacing);
}

}  // namespace ts
