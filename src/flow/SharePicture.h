#pragma once
// Sharing a solved puzzle's picture: the picture, flat and opaque on the style's background colour, is
// written as "sharedimg.jpg" (JPEG, quality 100) into the cache folder and handed to the share sheet.
// All of it runs at once, on the main thread, in the frame of the press.
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/services/Jpeg.h"

namespace ts {

class Texture;

inline constexpr const char* kSharedPictureFile = "sharedimg.jpg";

// The picture as it is shared, upright as the picture is: each pixel whose alpha is above one half
// (a stored alpha of 128 or more) keeps its red, green and blue with alpha 1; every other pixel is
// `background`. The fourth byte is that alpha; the JPEG does not keep it.
RgbxImage ComposeSharePicture(const Texture& picture, const Color& background);

struct ShareOutcome {
    bool shared = false;  // the file was written and handed to the share sheet
    // Where the file was saved, when the share sheet wants the player told (a desktop); else empty.
    std::optional<std::string> savedPath;
    // An own puzzle's .turnshard file, handed over beside the picture; else empty.
    std::optional<std::string> puzzleFile{};
};

// Shares the picture of puzzle `puzzleNum` on `shareColorDay` or `shareColorNight` as the saved style
// says. A missing picture or cache folder, or a failed encoding or write, shares nothing and writes
// one line to `errors`; an earlier shared file is then left as it was.
ShareOutcome SharePuzzlePicture(int puzzleNum, const Color& shareColorDay, const Color& shareColorNight,
                                std::ostream& errors);
ShareOutcome SharePuzzlePicture(int puzzleNum, const Color& shareColorDay, const Color& shareColorNight);

}  // namespace ts
