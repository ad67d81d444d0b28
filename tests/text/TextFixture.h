#pragma once
// Shared helpers for the text tests: the shipped fonts and an atlas to rasterise into.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/text/Font.h"
#include "platform/text/GlyphAtlas.h"

namespace ts::test {

inline std::string FontPath(const char* name = "DejaVuSans.ttf") {
    return std::string(TURNSHARD_ASSETS_DIR) + "/Fonts/" + name;
}

// Sum of coverage over an atlas rectangle: zero means the glyph has no ink there.
inline std::uint64_t InkIn(const GlyphAtlas& atlas, int x, int y, int w, int h) {
    std::uint64_t sum = 0;
    const auto pixels = atlas.Pixels();
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            sum += pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(atlas.Width()) +
                          static_cast<std::size_t>(col)];
    return sum;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Load(FontPath());
        ASSERT_NE(font, nullptr) << "the shipped font must load: " << FontPath();
    }
    std::unique_ptr<Font> font;
    GlyphAtlas atlas;
};

}  // namespace ts::test
