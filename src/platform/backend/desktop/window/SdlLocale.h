#pragma once
// The system's preferred locale through SDL (on Linux from LANG and LANGUAGE), for the device
// language. Needs no window and no SDL initialisation.
#include <string>

namespace ts {

// The first preferred locale as "language" or "language_COUNTRY" ("ru_RU"); empty when the system
// names none.
std::string SdlPreferredLocale();

}  // namespace ts
