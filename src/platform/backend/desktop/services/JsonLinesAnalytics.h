#pragma once
// The desktop's analytics sink: every event becomes one line of JSON (AnalyticsLine) appended to a file
// on this machine. Nothing leaves the device. A write that fails costs the event and, the first
// time only, one line on the error stream; the game never hears of it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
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

private:
    std::filesystem::path file_;
    Clock clock_;
    std::ostream* errors_;
    bool told_ = false;  // the one error line has been written
};

}  // namespace ts
