#pragma once
// What the protected preferences facade reaches on the platform: the current preference store and the
// device identifier. The app installs the lasting store at start-up; tests install a
// MemoryPreferenceStore and a fixed id. Singletons::ResetAll (or Reset) puts back the stand-in: an empty
// in-memory store and an empty device id, so that nothing leaks from one test into the next.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/PreferenceStore.h"

namespace ts {

class PreferencePlatform {
public:
    // The installed store; lives until the next Install, Reset or Singletons::ResetAll.
    static PreferenceStore& Store();
    static const std::string& DeviceId();

    static void Install(std::unique_ptr<PreferenceStore> store, std::string deviceId);
    static void Reset();

    // A number that changes whenever what the store answers may have changed: at every Install or Reset
    // and at every NoteWrite, which the protected facade makes for each write. A reader that keeps a
    // value in memory reads the store again only when the number differs from the one it read beside.
    static std::uint64_t Revision();
    static void NoteWrite();

    struct UserStore {
        bool lasting = false;              // false: the in-memory stand-in, nothing is kept
        bool readOnly = false;             // the saved game is read, and nothing new can be kept
        std::filesystem::path folder;      // the data folder used (empty when none was found)
        std::filesystem::path movedAside;  // an unreadable earlier store, renamed; empty when none
    };

    // Installs the SQLite store of `folder` (by default the user's data folder) with this device's id.
    // When no lasting store can be opened there, installs an in-memory store, so the game runs on
    // defaults; nothing fails.
    static UserStore InstallUserStore(std::optional<std::filesystem::path> folder = std::nullopt,
                                      std::optional<std::string> deviceId = std::nullopt);
};

}  // namespace ts
