#pragma once
// The system's first preferred locale, from whichever backend is built in (SDL's on the desktop, the
// browser's languages in the web build), as "language" or "language_COUNTRY" ("ru_RU"), or "ru-RU" as
// a browser writes it; empty when the system names none. LanguageOfLocale reads every shape.
#include <string>

namespace ts {

std::string SystemPreferredLocale();

}  // namespace ts
