#pragma once
// Recording stand-ins of the outside services, for tests: each keeps what it was given, in order.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AnalyticsSink.h"
#include "platform/services/CacheFolder.h"
#include "platform/services/Haptics.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/ShareSheet.h"

namespace ts {

class RecordingShareSheet final : public ShareSheet {
public:
    struct HandOver {
        ShareRequest request;
        // Each file's bytes at the moment of the hand-over; nullopt for a file that could not be read.
        std::vector<std::optional<std::vector<std::uint8_t>>> contents;
    };
    std::vector<HandOver> shares;
    std::optional<std::string> answer;  // what Share returns
    bool busy = false;                  // what Busy returns

    std::optional<std::string> Share(const ShareRequest& request) override;
    bool Busy() override { return busy; }
};

class RecordingAnalytics final : public AnalyticsSink {
public:
    struct Event {
        std::string event;
        std::string parameter;
        std::int32_t value = 0;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;

    void LogEvent(std::string_view event, std::string_view parameter, std::int32_t value) override {
        events.push_back({std::string(event), std::string(parameter), value});
    }
};

class RecordingRatingPrompt final : public RatingPrompt {
public:
    int requests = 0;
    void ShowRate() override { ++requests; }
};

class RecordingHaptics final : public Haptics {
public:
    std::vector<int> buzzes;  // milliseconds of each request, in order
    void Vibrate(int milliseconds) override { buzzes.push_back(milliseconds); }
};

class RecordingCacheFolder final : public CacheFolder {
public:
    std::optional<std::filesystem::path> folder;  // what Path gives
    int asked = 0;

    explicit RecordingCacheFolder(std::optional<std::filesystem::path> given = std::nullopt)
        : folder(std::move(given)) {}
    std::optional<std::filesystem::path> Path() override {
        ++asked;
        return folder;
    }
};

// All four installed in Services at once; the references stay valid until the services are replaced
// or reset.
struct RecordingServices {
    RecordingShareSheet& share;
    RecordingAnalytics& analytics;
    RecordingRatingPrompt& rating;
    RecordingCacheFolder& cache;

    static RecordingServices Install(std::optional<std::filesystem::path> cacheFolder = std::nullopt);
};

}  // namespace ts
