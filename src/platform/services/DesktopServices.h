#pragma once
// The outside services of a desktop run: the share sheet opens the shared picture with the desktop's
// default program, analytics events and rating requests go to "analytics.jsonl" in the data folder,
// and temporary files to the user's cache folder. Nothing leaves the machine.
#include <filesystem>
#include <memory>

#include "platform/services/RatingPrompt.h"

namespace ts {

class JsonLinesAnalytics;

struct DesktopServiceOptions {
    std::filesystem::path dataFolder;  // where the analytics file goes; empty: events are not kept
    bool openFiles = true;             // false (a headless run): shared files are saved, not opened
};

// Installs the desktop services in Services, replacing what was there.
void InstallDesktopServices(const DesktopServiceOptions& options);

// The desktop's rating plug-in: there is no store to rate in, so the request is noted as a "rate_prompt"
// event in the analytics file (parameter "", value 0) and the game's own rating card, when the running
// scene offers one (RatingCard.h), shows over the game. The card notes the player's answer itself.
class DesktopRatingPrompt final : public RatingPrompt {
public:
    explicit DesktopRatingPrompt(std::shared_ptr<JsonLinesAnalytics> analytics);
    void ShowRate() override;

private:
    std::shared_ptr<JsonLinesAnalytics> analytics_;
};

}  // namespace ts
