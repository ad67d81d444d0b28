#pragma once
// Where the game keeps its lasting files on this user's machine.
#include <filesystem>
#include <optional>

namespace ts {

// "$XDG_DATA_HOME/turnshard", or "$HOME/.local/share/turnshard" when XDG_DATA_HOME is unset, empty or
// relative (the XDG rule), or the same under the account's home folder when HOME is unset too. Empty
// when none of them gives an absolute folder. The folder is not created here.
std::optional<std::filesystem::path> UserDataFolder();

// The same rule over given values (null for an unset variable), for tests.
std::optional<std::filesystem::path> UserDataFolderFrom(const char* xdgDataHome, const char* home);

// Makes `folder` and every missing folder above it readable by this user only (0700); folders that
// already exist keep their modes. True when `folder` is a folder afterwards.
bool CreatePrivateFolder(const std::filesystem::path& folder);

}  // namespace ts
