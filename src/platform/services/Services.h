#pragma once
// The services outside the game that the platform gives it: the share sheet, the analytics sink, the
// rating prompt, the cache folder and the vibration motor. Until the app installs the real ones, each is a null service
// that does nothing (the cache folder gives none). Tests install recording fakes (RecordingServices.h).
// The installed services are held with the other singletons: Singletons::ResetAll (or Reset) puts the
// null services back.
#include <memory>

namespace ts {

class AnalyticsSink;
class CacheFolder;
class Haptics;
class RatingPrompt;
class ShareSheet;

class Services {
public:
    // The installed services; each lives until it is replaced, or until Reset or Singletons::ResetAll.
    static ShareSheet& Share();
    static AnalyticsSink& Analytics();
    static RatingPrompt& Rating();
    static CacheFolder& Cache();
    static Haptics& Haptic();

    // A null pointer puts back the null service. Each returns the service now installed.
    static ShareSheet& Install(std::unique_ptr<ShareSheet> service);
    static AnalyticsSink& Install(std::unique_ptr<AnalyticsSink> service);
    static RatingPrompt& Install(std::unique_ptr<RatingPrompt> service);
    static CacheFolder& Install(std::unique_ptr<CacheFolder> service);
    static Haptics& Install(std::unique_ptr<Haptics> service);

    static void Reset();
};

}  // namespace ts
