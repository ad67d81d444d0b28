/*
 * Builds the desktop implementations and hands ownership of each to Services, with the options
 * deciding only the analytics file and the share sheet's opener.
 */
#include "platform/backend/desktop/services/DesktopServices.h"

#include <memory>

#include "platform/services/CardRatingPrompt.h"
#include "platform/backend/desktop/services/DesktopCacheFolder.h"
#include "platform/backend/desktop/services/DesktopShareSheet.h"
#include "platform/backend/desktop/services/JsonLinesAnalytics.h"
#include "platform/services/Services.h"

namespace ts {

void InstallDesktopServices(const DesktopServiceOptions& options) {
    // Joining an empty folder with the file name would give a relative path in the working
    // directory, so the path stays empty instead.
    const std::filesystem::path file = options.dataFolder.empty()
                                           ? std::filesystem::path()
                                           : options.dataFolder / JsonLinesAnalytics::kFileName;
    Services::Install(std::make_unique<JsonLinesAnalytics>(file));
    Services::Install(std::make_unique<CardRatingPrompt>());
    Services::Install(std::make_unique<DesktopShareSheet>(options.openFiles ? "xdg-open" : ""));
    Services::Install(std::make_unique<DesktopCacheFolder>());
}

}  // namespace ts
