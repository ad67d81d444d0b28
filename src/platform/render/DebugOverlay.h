#pragma once
// The debug overlay: frame time and draw calls in the top-left corner, written with a tiny built-in
// 5 by 7 bitmap font as plain rectangles, so it needs no font file and no text system. Pure layout:
// it adds quads of the white texture to a SpriteBatch, one draw call for the whole overlay.
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string_view>

namespace ts {

class SpriteBatch;

class DebugOverlay {
public:
    // Adds the overlay for a screen of `screenSize` pixels. `frameMilliseconds` is shown with one
    // decimal, `drawCalls` as a whole number. `whiteTexture` is the GL name of a white texture.
    static void Draw(SpriteBatch& batch, std::uint32_t whiteTexture, glm::vec2 screenSize,
                     float frameMilliseconds, std::uint32_t drawCalls);

    // The two lines as drawn, such as "16.7 ms" and "4 draws", written into the two buffers (no
    // allocation); the views point into them.
    struct Lines {
        std::string_view time;
        std::string_view draws;
    };
    static Lines Format(float frameMilliseconds, std::uint32_t drawCalls, char (&timeOut)[16],
                        char (&drawsOut)[16]);

    // Pixels of one font pixel for a screen this tall: 3 on a 960-pixel phone screen, at least 1.
    static int Scale(float screenHeight);

    // Whether the font has a glyph for `c` (digits, '.', ' ', and the letters of "ms" and "draws").
    static bool HasGlyph(char c);
};

}  // namespace ts
