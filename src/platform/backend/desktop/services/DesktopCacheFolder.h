#pragma once
// The desktop's cache folder for this game: "$XDG_CACHE_HOME/turnshard", or "$HOME/.cache/turnshard" when
// XDG_CACHE_HOME is unset, empty or relative (the XDG rule), or the same under the account's home
// folder when HOME is unset too. Missing folders on the way are made, readable by this user only.
#include <filesystem>
#include <optional>

#include "platform/services/CacheFolder.h"

namespace ts {

// The rule over given values (null for an unset variable); nullopt when none gives an absolute folder.
// Nothing is made here.
std::optional<std::filesystem::path> UserCacheFolderFrom(const char* xdgCacheHome, const char* home);

class DesktopCacheFolder final : public CacheFolder {
public:
    // The folder of the environment's rule; `folder` replaces it (for tests and tools).
    explicit DesktopCacheFolder(std::optional<std::filesystem::path> folder = std::nullopt);
    // The folder, made again if someone has removed it since.
    std::optional<std::filesystem::path> Path() override;

private:
    std::optional<std::filesystem::path> folder_;
};

}  // namespace ts
