#pragma once
// The desktop's analytics sink: every event becomes one line of JSON appended to a file on this machine,
//   {"time": "2026-12-24T03:41:04Z", "event": "progress", "param": "complete", "value": 3}
// with the time in UTC. Nothing leaves the device. A write that fails costs the event and, the first
// time only, one line on the error stream; the game never hears of it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/services/AnalyticsSink.h"

namespace ts {

class JsonLinesAnalytics final : public AnalyticsSink {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Appends to `file` (made, for this user only, on the first event). `clock` gives the events' time
    // (the system clock when empty); `errors` must outlive the sink.
    explicit JsonLinesAnalytics(std::filesystem::path file, Clock clock = {}, std::ostream* errors = nullptr);

    void LogEvent(std::string_view event, std::string_view parameter, std::int32_t value) override;

    // The line of one event, its newline included.
    static std::string Line(std::chrono::system_clock::time_point time, std::string_view event,
                            std::string_view parameter, std::int32_t value);

private:
    std::filesystem::path file_;
    Clock clock_;
    std::ostream* errors_;
    bool told_ = false;  // the one error line has been written
};

// `text` as a JSON string, quotes included. Bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

// `time` as ISO 8601 in UTC to the second: "2026-12-24T03:41:04Z".
std::string IsoUtc(std::chrono::system_clock::time_point time);

}  // namespace ts
