#include "platform/store/PreferencePlatform.h"

#include <atomic>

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

// Outside the singletons on purpose: it only ever grows, so a value read before a ResetAll never
// matches one after it.
std::atomic<std::uint64_t> revision{1};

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
    NoteWrite();
}

void PreferencePlatform::Reset() {
    Install(nullptr, std::string());
}

std::uint64_t PreferencePlatform::Revision() {
    return revision.load(std::memory_order_acquire);
}

void PreferencePlatform::NoteWrite() {
    revision.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace ts
