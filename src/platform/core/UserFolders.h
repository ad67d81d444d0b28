#pragma once
// The folders of the player's own files on this machine (the saved game, the cache), by the XDG rule,
// and how they are made: readable by this user only.
#include <filesystem>
#include <optional>
#include <string_view>

namespace ts {

// "VALUE/turnshard" for an absolute `xdgValue` (an XDG_*_HOME variable, null when unset), else
// "HOME/HOME_RELATIVE/turnshard" for an absolute `home`; empty when neither is absolute.
std::optional<std::filesystem::path> UserFolderFrom(const char* xdgValue, const char* home,
                                                    std::string_view homeRelative);

// The same rule over the environment: `xdgVariable`, and HOME, or the account's home folder when HOME
// is unset or relative. Nothing is made here.
std::optional<std::filesystem::path> UserFolder(const char* xdgVariable, std::string_view homeRelative);

// Makes `folder` and every missing folder above it readable by this user only (0700); folders that
// already exist keep their modes. True when `folder` is a folder afterwards.
bool CreatePrivateFolder(const std::filesystem::path& folder);

}  // namespace ts
