/*
 * Copies SDL's clipboard text into a string of our own, frees SDL's buffer, and gives nothing for
 * missing, empty or overlong text.
 */
#include "platform/backend/desktop/window/SdlClipboard.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace ts {

std::optional<std::string> ClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::optional<std::string> result;
    const std::size_t length = std::strlen(text);
    // A text of exactly 4096 bytes passes; one of 4097 gives nothing rather than a cut text.
    if (length > 0 && length <= kMaxClipboardBytes) result = std::string(text, length);
    SDL_free(text);
    return result;
}

}  // namespace ts
