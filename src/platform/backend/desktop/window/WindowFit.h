#pragma once
// The size the desktop window opens at when none is asked for. Pure maths, no SDL: the window passes
// in what the display reports.
#include <glm/vec2.hpp>

namespace ts {

// The window a phone upright would give, 9:16, at most kPreferredWindowSize and at most
// kDisplayShare of the display's usable area (its size less the task bars and docks) in either
// direction, so that the title bar and the bottom edge stay on the screen. `usable` in window units;
// a display that reports no usable area (zero or negative) gets kPreferredWindowSize.
inline constexpr glm::ivec2 kPreferredWindowSize{540, 960};
inline constexpr float kDisplayShare = 0.9f;
glm::ivec2 FitWindowToDisplay(glm::ivec2 usable);

}  // namespace ts
