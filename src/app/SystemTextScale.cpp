/*
 * Takes the text size factor from the first source that yields one. The environment variable and
 * the desktop's answer both pass through ParseTextScale, so an unusable value there falls through
 * to the next source, while the option is returned as given.
 */
#include "app/SystemTextScale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace ts {

std::optional<float> ParseTextScale(const char* text) {
    if (!text) return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // No digits leave end at text; "inf", "nan" and an overflow such as "1e999" are not finite.
    if (end == text || !std::isfinite(value) || value <= 0) return std::nullopt;
    while (*end == ' ' || *end == '\n' || *end == '\r' || *end == '\t') ++end;
    // "1.5\n" ends here at the terminator and gives 1.5; "1.5x" stops at the x and is refused
    // whole.
    if (*end != '\0') return std::nullopt;
    return value;
}

namespace {

bool GnomeDesktop() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    if (!desktop) return false;
    const std::string_view d(desktop);
    // Searched as a substring because the variable can hold a list, such as "ubuntu:GNOME".
    return d.find("GNOME") != std::string_view::npos || d.find("Unity") != std::string_view::npos ||
           d.find("ubuntu") != std::string_view::npos;
}

std::optional<float> GnomeTextScale() {
    FILE* pipe = popen("gsettings get org.gnome.desktop.interface text-scaling-factor 2>/dev/null", "r");
    if (!pipe) return std::nullopt;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return read ? ParseTextScale(line) : std::nullopt;
}

}  // namespace

float SystemTextScale(std::optional<float> option, bool withWindow) {
    if (option) return *option;
    if (const auto fromEnvironment = ParseTextScale(std::getenv("TURNSHARD_TEXT_SCALE")))
        return *fromEnvironment;
    // Tested in this order, a run without a window never starts the gsettings process.
    if (withWindow && GnomeDesktop())
        if (const auto fromDesktop = GnomeTextScale()) return *fromDesktop;
    return 1;
}

}  // namespace ts
