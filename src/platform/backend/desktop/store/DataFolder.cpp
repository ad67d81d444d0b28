/*
 * Applies one user-folder lookup to the data folder, with .local/share as the fallback path given
 * to both variants.
 */
#include "platform/backend/desktop/store/DataFolder.h"

namespace ts {

std::optional<std::filesystem::path> UserDataFolderFrom(const char* xdgDataHome, const char* home) {
    return UserFolderFrom(xdgDataHome, home, ".local/share");
}

std::optional<std::filesystem::path> UserDataFolder() {
    return UserFolder("XDG_DATA_HOME", ".local/share");
}

}  // namespace ts
