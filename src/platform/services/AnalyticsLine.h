#pragma once
// The line of JSON that an analytics event becomes, wherever it is kept (a file on the desktop, the
// page's storage in the browser):
//   {"time": "2026-12-24T03:41:04Z", "event": "progress", "param": "complete", "value": 3}
// with the time in UTC and the newline included.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace ts {

std::string AnalyticsLine(std::chrono::system_clock::time_point time, std::string_view event,
                          std::string_view parameter, std::int32_t value);

// `text` as a JSON string, quotes included. Bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

// `time` as ISO 8601 in UTC to the second: "2026-12-24T03:41:04Z".
std::string IsoUtc(std::chrono::system_clock::time_point time);

}  // namespace ts
