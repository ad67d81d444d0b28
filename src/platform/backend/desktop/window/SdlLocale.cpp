/*
 * Joins the first locale SDL lists into text, which also serves as the answer of
 * SystemPreferredLocale.
 */
#include "platform/backend/desktop/window/SdlLocale.h"

#include <SDL2/SDL_locale.h>
#include <SDL2/SDL_stdinc.h>

#include "platform/input/SystemLocale.h"

namespace ts {

std::string SdlPreferredLocale() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string first;
    if (locales[0].language) {
        first = locales[0].language;
        if (locales[0].country) first += std::string("_") + locales[0].country;
    }
    // The list and its strings are one allocation, freed once, after the strings are copied.
    SDL_free(locales);
    return first;
}

std::string SystemPreferredLocale() {
    return SdlPreferredLocale();
}

}  // namespace ts
