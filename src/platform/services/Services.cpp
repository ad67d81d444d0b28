/*
 * Keeps one service of each of five kinds in a shared Installed object and hands out references to
 * them. Each slot starts with a do-nothing service, and Put and Reset refill slots rather than
 * empty them, so the accessors dereference without a null check. Replacing a service destroys the
 * old one, so a reference taken before an Install or Reset must not be used after it.
 */
#include "platform/services/Services.h"

#include <optional>
#include <string>

#include "platform/core/Shared.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/CacheFolder.h"
#include "platform/services/Haptics.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/ShareSheet.h"

namespace ts {

namespace {

class NullShareSheet final : public ShareSheet {
public:
    // A sheet that takes over returns nullopt too, so the caller simply has no path to tell the
    // player about.
    std::optional<std::string> Share(const ShareRequest&) override { return std::nullopt; }
};

class NullAnalytics final : public AnalyticsSink {
public:
    void LogEvent(std::string_view, std::string_view, std::int32_t) override {}
};

class NullRatingPrompt final : public RatingPrompt {
public:
    void ShowRate() override {}
};

class NullCacheFolder final : public CacheFolder {
public:
    std::optional<std::filesystem::path> Path() override { return std::nullopt; }
};

class NullHaptics final : public Haptics {
public:
    void Vibrate(int) override {}
};

// Held by Singletons, so that ResetAll drops the installed services with the other singletons.
struct Installed {
    std::unique_ptr<ShareSheet> share = std::make_unique<NullShareSheet>();
    std::unique_ptr<AnalyticsSink> analytics = std::make_unique<NullAnalytics>();
    std::unique_ptr<RatingPrompt> rating = std::make_unique<NullRatingPrompt>();
    std::unique_ptr<CacheFolder> cache = std::make_unique<NullCacheFolder>();
    std::unique_ptr<Haptics> haptics = std::make_unique<NullHaptics>();
};

Installed& Current() {
    // Looked up on each call, because a reference kept across ResetAll would outlive the object.
    return Singletons::Get<Installed>();
}

template <class Null, class Service>
Service& Put(std::unique_ptr<Service>& slot, std::unique_ptr<Service> service) {
    // `service` is moved from here, so the result has to come from the slot.
    slot = service ? std::move(service) : std::make_unique<Null>();
    return *slot;
}

}  // namespace

ShareSheet& Services::Share() {
    return *Current().share;
}

AnalyticsSink& Services::Analytics() {
    return *Current().analytics;
}

RatingPrompt& Services::Rating() {
    return *Current().rating;
}

CacheFolder& Services::Cache() {
    return *Current().cache;
}

Haptics& Services::Haptic() {
    return *Current().haptics;
}

ShareSheet& Services::Install(std::unique_ptr<ShareSheet> service) {
    return Put<NullShareSheet>(Current().share, std::move(service));
}

AnalyticsSink& Services::Install(std::unique_ptr<AnalyticsSink> service) {
    return Put<NullAnalytics>(Current().analytics, std::move(service));
}

RatingPrompt& Services::Install(std::unique_ptr<RatingPrompt> service) {
    return Put<NullRatingPrompt>(Current().rating, std::move(service));
}

CacheFolder& Services::Install(std::unique_ptr<CacheFolder> service) {
    return Put<NullCacheFolder>(Current().cache, std::move(service));
}

Haptics& Services::Install(std::unique_ptr<Haptics> service) {
    return Put<NullHaptics>(Current().haptics, std::move(service));
}

void Services::Reset() {
    // The five null services are built first, then moved in member by member, which destroys the
    // old ones.
    Current() = Installed{};
}

}  // namespace ts
