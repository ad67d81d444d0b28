#include "platform/store/PreferencePlatform.h"

#include "platform/core/Shared.h"
#include "platform/store/DataFolder.h"
#include "platform/store/DeviceIdentifier.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/SqlitePreferenceStore.h"

namespace ts {

namespace {

// Held by Singletons, so that ResetAll drops the installed store with the other singletons.
struct Installed {
    std::unique_ptr<PreferenceStore> store = std::make_unique<MemoryPreferenceStore>();
    std::string deviceId;
};

Installed& Current() {
    return Singletons::Get<Installed>();
}

}  // namespace

PreferenceStore& PreferencePlatform::Store() {
    return *Current().store;
}

const std::string& PreferencePlatform::DeviceId() {
    return Current().deviceId;
}

void PreferencePlatform::Install(std::unique_ptr<PreferenceStore> store, std::string deviceId) {
    Installed& current = Current();
    current.store = store ? std::move(store) : std::make_unique<MemoryPreferenceStore>();
    current.deviceId = std::move(deviceId);
}

void PreferencePlatform::Reset() {
    Install(nullptr, std::string());
}

PreferencePlatform::UserStore PreferencePlatform::InstallUserStore(
    std::optional<std::filesystem::path> folder, std::optional<std::string> deviceId) {
    UserStore result;
    if (!folder) folder = UserDataFolder();
    std::unique_ptr<SqlitePreferenceStore> store;
    if (folder) {
        result.folder = *folder;
        store = SqlitePreferenceStore::Open(*folder / SqlitePreferenceStore::kFileName);
        if (!deviceId) deviceId = DeviceIdentifier::ForThisDevice(*folder);
    } else if (!deviceId) {
        deviceId = DeviceIdentifier::ForThisDevice(std::filesystem::path());
    }
    if (store) {
        result.lasting = true;
        result.movedAside = store->MovedAside();
    }
    Install(std::move(store), std::move(*deviceId));
    return result;
}

}  // namespace ts
