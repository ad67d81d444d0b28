/*
 * Holds the current preference store and device id together in one struct kept by Singletons.
 * Install replaces both at once, and Reset is an Install with nothing given.
 */
#include "platform/store/PreferencePlatform.h"

#include "platform/core/Shared.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace ts {

namespace {

// Held by Singletons, so that ResetAll drops the installed store with the other singletons.
struct Installed {
    // Starting with a store in memory means Store can dereference the pointer before anything is
    // installed.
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
    // A null store becomes a new empty one, so the pointer is never null. The previous store is
    // destroyed here, and references to it end.
    current.store = store ? std::move(store) : std::make_unique<MemoryPreferenceStore>();
    current.deviceId = std::move(deviceId);
}

void PreferencePlatform::Reset() {
    Install(nullptr, std::string());
}

}  // namespace ts
