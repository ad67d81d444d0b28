#pragma once
// The outside services of a desktop run: the share sheet opens the shared picture with the desktop's
// default program, analytics events and rating requests (CardRatingPrompt) go to "analytics.jsonl" in
// the data folder, and temporary files to the user's cache folder. Nothing leaves the machine.
#include <filesystem>

namespace ts {

struct DesktopServiceOptions {
    std::filesystem::path dataFolder;  // where the analytics file goes; empty: events are not kept
    bool openFiles = true;             // false (a headless run): shared files are saved, not opened
};

// Installs the desktop services in Services, replacing what was there.
void InstallDesktopServices(const DesktopServiceOptions& options);

}  // namespace ts
