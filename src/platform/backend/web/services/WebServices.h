#pragma once
// The outside services of the browser build. The share sheet is the browser's own (navigator.share
// with the JPEG file) where it can share files, else the picture downloads as "sharedimg.jpg"; analytics
// events and rating requests become the desktop's JSON lines (AnalyticsLine), kept in the
// page's storage (a rating request also shows the game's rating card, as on the desktop) under kAnalyticsKey (at most kMaxAnalyticsBytes: the oldest lines go first); temporary
// files go to a folder of the page's in-memory file system.
#include <cstddef>

namespace ts {

inline constexpr const char* kAnalyticsKey = "turnshard.analytics";
inline constexpr std::size_t kMaxAnalyticsBytes = 256 * 1024;

// Installs the browser's services in Services, replacing what was there.
void InstallWebServices();

}  // namespace ts
