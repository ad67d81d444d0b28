/*
 * Settles the cache folder's path once, at construction, and creates the folder on each Path()
 * call before handing it out.
 */
#include "platform/backend/desktop/services/DesktopCacheFolder.h"

#include "platform/core/UserFolders.h"

namespace ts {

std::optional<std::filesystem::path> UserCacheFolderFrom(const char* xdgCacheHome, const char* home) {
    return UserFolderFrom(xdgCacheHome, home, ".cache");
}

DesktopCacheFolder::DesktopCacheFolder(std::optional<std::filesystem::path> folder)
    : folder_(folder ? std::move(folder) : UserFolder("XDG_CACHE_HOME", ".cache")) {}

std::optional<std::filesystem::path> DesktopCacheFolder::Path() {
    // The empty check comes first, since the next operand dereferences the optional.
    if (!folder_ || !CreatePrivateFolder(*folder_)) return std::nullopt;
    return folder_;
}

}  // namespace ts
