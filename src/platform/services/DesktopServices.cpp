/*
 * Wires up the services of a desktop run. Analytics events and rating requests end in one shared
 * JsonLinesAnalytics, so both append through the same object; the rating prompt then also shows
 * the scene's card if one is offered.
 */
#include "platform/services/DesktopServices.h"

#include "platform/services/DesktopCacheFolder.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/RatingCard.h"
#include "platform/services/Services.h"

namespace ts {

namespace {

// The analytics sink as Services holds it, over the file that the rating prompt shares.
class SharedAnalytics final : public AnalyticsSink {
public:
    // Services takes each service as a unique_ptr, so this forwarder is what it owns, while the
    // sink behind it stays shared.
    explicit SharedAnalytics(std::shared_ptr<JsonLinesAnalytics> file) : file_(std::move(file)) {}
    void LogEvent(std::string_view event, std::string_view parameter, std::int32_t value) override {
        file_->LogEvent(event, parameter, value);
    }

private:
    std::shared_ptr<JsonLinesAnalytics> file_;
};

}  // namespace

DesktopRatingPrompt::DesktopRatingPrompt(std::shared_ptr<JsonLinesAnalytics> analytics)
    : analytics_(std::move(analytics)) {}

void DesktopRatingPrompt::ShowRate() {
    // Logged straight to the shared sink, not through Services, so requests still reach the file
    // if another analytics sink is installed later.
    if (analytics_) analytics_->LogEvent("rate_prompt", "", 0);
    if (RatingCard* card = RatingCard::Offered()) card->ShowCard();
}

void InstallDesktopServices(const DesktopServiceOptions& options) {
    const std::filesystem::path file = options.dataFolder.empty()
                                           ? std::filesystem::path()
                                           : options.dataFolder / JsonLinesAnalytics::kFileName;
    // Both holders keep the sink alive, so either service can be replaced without leaving the
    // other a dangling pointer.
    auto analytics = std::make_shared<JsonLinesAnalytics>(file);
    Services::Install(std::make_unique<SharedAnalytics>(analytics));
    Services::Install(std::make_unique<DesktopRatingPrompt>(analytics));
    Services::Install(std::make_unique<DesktopShareSheet>(options.openFiles ? "xdg-open" : ""));
    Services::Install(std::make_unique<DesktopCacheFolder>());
}

}  // namespace ts
