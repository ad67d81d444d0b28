#pragma once
// Where the game's analytics events go. Fire and forget: nothing comes back, and a failure is the
// sink's own affair.
#include <cstdint>
#include <string_view>

namespace ts {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // One event with one named integer parameter; the texts are taken as they are.
    virtual void LogEvent(std::string_view event, std::string_view parameter, std::int32_t value) = 0;
};

}  // namespace ts
