/*
 * Builds one analytics event as a single line of JSON. The two texts are quoted and escaped by
 * JsonString and the time is formatted by IsoUtc, so a newline inside a text cannot split the
 * line.
 */
#include "platform/services/AnalyticsLine.h"

#include <cstdio>
#include <ctime>

#include "platform/core/Utf8.h"

namespace ts {

std::string JsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    while (!text.empty()) {
        const char c = text.front();
        const utf8::Step step = utf8::Decode(text, 0);
        const std::size_t length = step.wellFormed ? step.length : 0;
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        // Multi-byte characters are copied unescaped; the switch below sees single bytes only.
        if (length > 1) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out.push_back(c);
                }
        }
        text.remove_prefix(1);
    }
    out.push_back('"');
    return out;
}

std::string IsoUtc(std::chrono::system_clock::time_point time) {
    // floor rounds towards the past even before 1970, where half a second before the epoch becomes
    // 23:59:59.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm utc{};
    // gmtime_r fails when the year does not fit a tm; the epoch then stands in, keeping the field
    // well formed.
    if (!gmtime_r(&seconds, &utc)) return "1970-01-01T00:00:00Z";
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string AnalyticsLine(std::chrono::system_clock::time_point time, std::string_view event,
                          std::string_view parameter, std::int32_t value) {
    return "{\"time\": \"" + IsoUtc(time) + "\", \"event\": " + JsonString(event) +
           ", \"param\": " + JsonString(parameter) + ", \"value\": " + std::to_string(value) + "}\n";
}

}  // namespace ts
