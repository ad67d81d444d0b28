/*
 * Picks the window's height from the room available, then derives the width from it.
 */
#include "platform/backend/desktop/window/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace ts {

glm::ivec2 FitWindowToDisplay(glm::ivec2 usable) {
    if (usable.x <= 0 || usable.y <= 0) return kPreferredWindowSize;
    // A usable area of 1920x1045 leaves 940 of height, less than the width would allow, so the
    // window is 529x940.
    const float roomHeight = std::floor(static_cast<float>(usable.y) * kDisplayShare);
    const float roomWidth = std::floor(static_cast<float>(usable.x) * kDisplayShare);
    // The tallest 9:16 window in the room, no taller than preferred.
    float height = std::min({static_cast<float>(kPreferredWindowSize.y), roomHeight, roomWidth * 16 / 9});
    // Keeps a tiny display from giving a zero size; the least is 9x16.
    height = std::max(height, 16.0f);
    const float width = std::max(std::round(height * 9 / 16), 9.0f);
    return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace ts
