/*
 * Turns a frame time and a draw count into two short lines of text and lays them out as rectangles
 * over a dark panel. Draw formats both lines into its own stack buffers, sizes the panel to the
 * longer one, then walks each string glyph by glyph. Sizes are counted in font pixels and
 * multiplied by a whole-number scale, and y grows upwards, so lower text has a smaller y.
 */
#include "platform/render/DebugOverlay.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/render/SpriteBatch.h"

namespace ts {
namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One blank column separates neighbouring characters, so each takes 6 font pixels.
constexpr int kAdvance = kGlyphWidth + 1;
constexpr int kLineAdvance = kGlyphHeight + 3;

struct Glyph {
    char c;
    std::array<std::uint8_t, kGlyphHeight> rows;  // top row first; bit 4 is the leftmost pixel
};

// Covers every character Format can write. New wording there needs its letters added here, because
// DrawText leaves a blank gap for a character it cannot find.
constexpr std::array<Glyph, 18> kGlyphs{{
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {' ', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'m', {0b00000, 0b00000, 0b11010, 0b10101, 0b10101, 0b10001, 0b10001}},
    {'s', {0b00000, 0b00000, 0b01110, 0b10000, 0b01110, 0b00001, 0b11110}},
    {'d', {0b00001, 0b00001, 0b01101, 0b10011, 0b10001, 0b10001, 0b01111}},
    {'r', {0b00000, 0b00000, 0b10110, 0b11001, 0b10000, 0b10000, 0b10000}},
    {'a', {0b00000, 0b00000, 0b01110, 0b00001, 0b01111, 0b10001, 0b01111}},
    {'w', {0b00000, 0b00000, 0b10001, 0b10001, 0b10101, 0b10101, 0b01010}},
}};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs) {
        if (g.c == c) return &g;
    }
    return nullptr;
}

// Writes `text` with its top-left corner at (left, top), one quad per horizontal run of set pixels.
void DrawText(SpriteBatch& batch, std::uint32_t white, std::string_view text, float left, float top,
              float scale, const glm::vec4& colour) {
    float penX = left;
    for (char c : text) {
        if (const Glyph* glyph = FindGlyph(c)) {
            for (int row = 0; row < kGlyphHeight; ++row) {
                const std::uint8_t bits = glyph->rows[static_cast<std::size_t>(row)];
                int column = 0;
                while (column < kGlyphWidth) {
                    // Bit 4 is column 0, so the shift runs from 4 down to 0 as the column goes
                    // right.
                    if (!((bits >> (kGlyphWidth - 1 - column)) & 1u)) {
                        ++column;
                        continue;
                    }
                    // Set pixels side by side become one quad: row 0b10011 gives a quad 1 wide at
                    // column 0 and another 2 wide at column 3.
                    const int start = column;
                    while (column < kGlyphWidth && ((bits >> (kGlyphWidth - 1 - column)) & 1u)) ++column;
                    // The rectangle's y is its lower edge, hence row + 1: row 0 fills the strip
                    // from top - scale up to top.
                    batch.Add(white,
                              UiRect{.x = penX + static_cast<float>(start) * scale,
                                     .y = top - static_cast<float>(row + 1) * scale,
                                     .width = static_cast<float>(column - start) * scale,
                                     .height = scale},
                              UvRect{}, colour);
                }
            }
        }
        // The pen moves on for spaces and unknown characters too, so the columns stay aligned with
        // the text length that Draw measures.
        penX += kAdvance * scale;
    }
}

// Returns the number of digits written, with no terminating zero. The range must have room for the
// whole value, at most 10 digits.
std::size_t WriteNumber(char* first, char* last, std::uint32_t value) {
    return static_cast<std::size_t>(std::to_chars(first, last, value).ptr - first);
}

// Copies as much of the text as still fits and returns the new length. `used` must not exceed
// `capacity`, since the unsigned subtraction would wrap.
std::size_t Append(char* out, std::size_t used, std::size_t capacity, std::string_view text) {
    const std::size_t n = std::min(text.size(), capacity - used);
    std::copy_n(text.data(), n, out + used);
    return used + n;
}

}  // namespace

bool DebugOverlay::HasGlyph(char c) {
    return FindGlyph(c) != nullptr;
}

// Rounds to the nearest whole scale: 960 / 320 gives 3, 400 / 320 = 1.25 gives 1, and a height of
// 100 rounds to 0 and is raised to 1.
int DebugOverlay::Scale(float screenHeight) {
    return std::max(1, static_cast<int>(std::lround(screenHeight / 320.0f)));
}

DebugOverlay::Lines DebugOverlay::Format(float frameMilliseconds, std::uint32_t drawCalls,
                                         char (&timeOut)[16], char (&drawsOut)[16]) {
    // Tenths of a millisecond as a whole number, so the text needs no floating-point formatting.
    const float clamped = frameMilliseconds >= 0.0f ? std::min(frameMilliseconds, 99999.0f) : 0.0f;  // NaN: 0
    // 16.66 ms becomes 167 tenths, split below into "16", "." and "7". The clamp keeps the whole
    // part to 5 digits, so it fits the 8 characters offered and the full text fits the buffer.
    const auto tenths = static_cast<std::uint32_t>(std::lround(clamped * 10.0f));
    std::size_t t = WriteNumber(timeOut, timeOut + 8, tenths / 10);
    timeOut[t++] = '.';
    timeOut[t++] = static_cast<char>('0' + tenths % 10);
    t = Append(timeOut, t, sizeof(timeOut), " ms");

    // The largest count has 10 digits, and " draws" adds 6, which fills the 16 characters exactly.
    std::size_t d = WriteNumber(drawsOut, drawsOut + 10, drawCalls);
    d = Append(drawsOut, d, sizeof(drawsOut), drawCalls == 1 ? " draw" : " draws");
    return {std::string_view(timeOut, t), std::string_view(drawsOut, d)};
}

void DebugOverlay::Draw(SpriteBatch& batch, std::uint32_t whiteTexture, glm::vec2 screenSize,
                        float frameMilliseconds, std::uint32_t drawCalls) {
    // The views in `lines` point into these two buffers, so they must live until both lines are
    // drawn.
    char timeText[16];
    char drawsText[16];
    const Lines lines = Format(frameMilliseconds, drawCalls, timeText, drawsText);
    const auto scale = static_cast<float>(Scale(screenSize.y));
    const std::size_t columns = std::max(lines.time.size(), lines.draws.size());

    const float margin = 4.0f * scale;
    // The 3 extra font pixels and the last character's blank column leave 2 clear on each side:
    // "16.7 ms" is 7 characters, so 7 * 6 + 3 = 45.
    const float panelWidth = (static_cast<float>(columns) * kAdvance + 3.0f) * scale;
    const float panelHeight = (2.0f * kLineAdvance) * scale;
    const float top = screenSize.y - margin;
    batch.Add(whiteTexture,
              UiRect{.x = margin, .y = top - panelHeight, .width = panelWidth, .height = panelHeight},
              UvRect{}, glm::vec4{0.0f, 0.0f, 0.0f, 0.6f});

    const glm::vec4 ink{1.0f, 1.0f, 0.4f, 1.0f};
    const float textLeft = margin + 2.0f * scale;
    DrawText(batch, whiteTexture, lines.time, textLeft, top - 2.0f * scale, scale, ink);
    DrawText(batch, whiteTexture, lines.draws, textLeft, top - (2.0f + kLineAdvance) * scale, scale, ink);
}

}  // namespace ts
