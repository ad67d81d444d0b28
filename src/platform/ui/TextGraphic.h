#pragma once
// A text label in a UI rectangle; the common body of the three label kinds (Text, RichText,
// WorldText), which stay distinct kinds so that code can tell them apart.
//
// `text` is UTF-8; lines break at '\n' and, with `wrap`, at spaces to stay inside the rectangle's
// width (a word wider than the rectangle overflows it). The block is placed in the rectangle by
// `alignment`. `fontSize` is the em height in canvas units, so labels scale with the canvas; glyphs are
// rasterised at the pixel size that gives on screen (rounded to whole pixels) and drawn from the UI's
// glyph atlas (FontLibrary). The layout is redone only when the text, a setting, the rectangle's pixel
// size or the atlas changes, so a steady label costs no allocation per frame.
//
// The player's text size (SetTextScale, from 1 to 1.5; 1 by default) makes every label's glyphs
// larger, as far as the label's block still fits its rectangle: each label takes the largest size
// up to fontSize times the scale whose block is no wider and no taller than the rectangle (or than
// its block at fontSize, for a label that already overflows it there). At 1 nothing changes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace ts {

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class TextGraphic : public Graphic {
public:
    std::string text;
    std::string font = "Fonts/DejaVuSans";
    int fontSize = 40;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;  // baseline distance as a multiple of the font's line height

    ~TextGraphic() override;

    // Size of the block laid out at the last draw, in the element's own units; zero before.
    Vec2 LaidOutSize() const;
    int LaidOutLineCount() const;
    // The advance width of `line` as one unwrapped line in this label's font and size, in the element's
    // own units (at the canvas's reference scale: measured at fontSize pixels); 0 without the font.
    float MeasureLine(std::string_view line) const;

    // The text size of every label, clamped to [1, 1.5]; labels lay out again at their next draw.
    static void SetTextScale(float scale);
    static float TextScale();
    static constexpr float kMaxTextScale = 1.5f;
    // The pixel size the last layout used (after the text size's fitting); 0 before.
    int LaidOutPixelSize() const;

    // The rectangle, grown to the glyphs of the last layout where they overflow it.
    UiRect DrawBounds(const UiRect& rect) const override;
    void Emit(DrawList& out, const UiRect& rect, const Affine2& toScreen, const UiClip& clip,
              const UiRect& visible) override;
    void Describe(Fields& fields) override;

protected:
    TextGraphic();

private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

}  // namespace ts
