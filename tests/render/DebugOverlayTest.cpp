// The debug overlay's text and where it draws, without a GPU.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/render/DebugOverlay.h"
#include "platform/render/SpriteBatch.h"

namespace ts {
namespace {

TEST(DebugOverlay, FormatsFrameTimeWithOneDecimalAndDrawCalls) {
    struct Case {
        float ms;
        std::uint32_t draws;
        const char* time;
        const char* drawsText;
    };
    // The edges: one draw takes the singular, negative and NaN times show as 0.0, and a huge time
    // is capped at 99999.0 so the text stays short.
    const Case cases[] = {
        {16.66f, 4, "16.7 ms", "4 draws"},
        {0.0f, 1, "0.0 ms", "1 draw"},
        {0.04f, 0, "0.0 ms", "0 draws"},
        {1234.56f, 100000, "1234.6 ms", "100000 draws"},
        {-3.0f, 7, "0.0 ms", "7 draws"},
        {std::numeric_limits<float>::quiet_NaN(), 2, "0.0 ms", "2 draws"},
        {1e9f, 4294967295u, "99999.0 ms", "4294967295 draws"},
    };
    for (const Case& c : cases) {
        // "4294967295 draws" is exactly 16 characters and leaves no room for a terminating zero,
        // so read the text through the returned lines, not from these arrays.
        char time[16];
        char draws[16];
        const DebugOverlay::Lines lines = DebugOverlay::Format(c.ms, c.draws, time, draws);
        EXPECT_EQ(std::string(lines.time), c.time);
        EXPECT_EQ(std::string(lines.draws), c.drawsText);
        for (char ch : std::string(lines.time) + std::string(lines.draws)) {
            EXPECT_TRUE(DebugOverlay::HasGlyph(ch)) << "no glyph for '" << ch << "'";
        }
    }
}

TEST(DebugOverlay, DrawsInTheTopLeftCornerInOneDrawCall) {
    SpriteBatch batch;
    const glm::vec2 screen{540, 960};
    DebugOverlay::Draw(batch, 9, screen, 16.7f, 12);
    ASSERT_EQ(batch.Draws().size(), 1u);
    EXPECT_EQ(batch.Draws()[0].texture, 9u);
    // The two texts have 15 characters, spaces included, so this needs more quads than characters.
    EXPECT_GT(batch.QuadCount(), 20u);
    // On this screen the text must stay within x 0 to 270 and y 816 to 960; y grows upward, so the
    // top edge is 960.
    for (const SpriteVertex& v : batch.Vertices()) {
        EXPECT_GE(v.position.x, 0.0f);
        EXPECT_LE(v.position.x, screen.x * 0.5f);
        EXPECT_GE(v.position.y, screen.y * 0.85f);
        EXPECT_LE(v.position.y, screen.y);
    }
}

TEST(DebugOverlay, ScaleGrowsWithTheScreen) {
    EXPECT_EQ(DebugOverlay::Scale(960), 3);
    EXPECT_EQ(DebugOverlay::Scale(2400), 8);
    EXPECT_EQ(DebugOverlay::Scale(100), 1);
    // The scale does not drop below 1, even for a size of zero.
    EXPECT_EQ(DebugOverlay::Scale(0), 1);
}

}  // namespace
}  // namespace ts
