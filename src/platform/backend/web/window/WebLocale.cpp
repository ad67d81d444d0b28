// The browser's first preferred language (navigator.languages), as "ru-RU".
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "platform/input/SystemLocale.h"

// clang-format off
EM_JS(char*, ts_page_language, (), {
    const language = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    const size = lengthBytesUTF8(language) + 1;
    const text = _malloc(size);
    if (text) stringToUTF8(language, text, size);
    return text;
});
// clang-format on

namespace ts {
namespace {}  // namespace

std::string SystemPreferredLocale() {
    char* text = ts_page_language();
    if (!text) return {};
    std::string language(text);
    std::free(text);
    return language.size() > 64 ? std::string() : language;
}

}  // namespace ts
