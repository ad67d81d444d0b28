#pragma once
// The player's text size on the desktop, as a factor of the designed size (TextGraphic::SetTextScale
// clamps it to [1, 1.5]):
//   1. --text-scale on the command line;
//   2. else TURNSHARD_TEXT_SCALE in the environment (tests, and desktops without a setting);
//   3. else, with a window on a GNOME desktop, its text scaling factor
//      (org.gnome.desktop.interface text-scaling-factor, read through the gsettings tool, which
//      answers nothing where the schema is absent);
//   4. else 1.
// A value that is not a number is ignored.
#include <optional>

namespace ts {

float SystemTextScale(std::optional<float> option, bool withWindow);

// The factor in a text such as gsettings prints ("1.25", "1.5\n"); empty when it is not a number.
std::optional<float> ParseTextScale(const char* text);

}  // namespace ts
