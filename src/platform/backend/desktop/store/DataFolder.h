#pragma once
// Where the game keeps its lasting files on this user's machine.
#include <filesystem>
#include <optional>

#include "platform/core/UserFolders.h"  // CreatePrivateFolder, for the data folder

namespace ts {

// "$XDG_DATA_HOME/turnshard", or "$HOME/.local/share/turnshard" when XDG_DATA_HOME is unset, empty or
// relative (the XDG rule), or the same under the account's home folder when HOME is unset too. Empty
// when none of them gives an absolute folder. The folder is not created here.
std::optional<std::filesystem::path> UserDataFolder();

// The same rule over given values (null for an unset variable), for tests.
std::optional<std::filesystem::path> UserDataFolderFrom(const char* xdgDataHome, const char* home);

}  // namespace ts
