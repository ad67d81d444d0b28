// The desktop's lasting store: SQLite in the user's data folder (the browser build has its own, in
// backend/web/store).
#include "platform/backend/desktop/store/DataFolder.h"
#include "platform/backend/desktop/store/DeviceIdentifier.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/backend/desktop/store/SqlitePreferenceStore.h"

namespace ts {

// A given `folder` or `deviceId` wins; only a missing one is looked up here.
PreferencePlatform::UserStore PreferencePlatform::InstallUserStore(
    std::optional<std::filesystem::path> folder, std::optional<std::string> deviceId) {
    UserStore result;
    if (!folder) folder = UserDataFolder();
    std::unique_ptr<SqlitePreferenceStore> store;
    if (folder) {
        // Reported even when Open then gives no store, so a folder in the result does not mean
        // that values last.
        result.folder = *folder;
        store = SqlitePreferenceStore::Open(*folder / SqlitePreferenceStore::kFileName);
        if (!deviceId) deviceId = DeviceIdentifier::ForThisDevice(*folder);
    } else if (!deviceId) {
        // The empty path stands for no folder; with this branch `deviceId` is filled on every way
        // to its dereference below.
        deviceId = DeviceIdentifier::ForThisDevice(std::filesystem::path());
    }
    // Must come before Install, since the move leaves `store` null.
    if (store) {
        result.lasting = true;
        result.movedAside = store->MovedAside();
        result.readOnly = store->ReadOnly();
    }
    Install(std::move(store), std::move(*deviceId));
    return result;
}

}  // namespace ts
