#pragma once
// Where the game's assets are when no one says: beside an installed program, else in the build's
// source tree. An installed game keeps its program in PREFIX/bin and its assets in
// PREFIX/share/turnshard/assets, wherever PREFIX is (cmake --install --prefix), so the folder is
// found from the program's own file, not from the folder it was started in.
#include <filesystem>
#include <optional>

namespace ts {

// PREFIX/share/turnshard/assets for the program file PREFIX/bin/NAME, when that folder is there.
std::optional<std::filesystem::path> InstalledAssetsFolder(const std::filesystem::path& program);

// The installed folder of the running program (from /proc/self/exe), or else the build's assets
// folder (TURNSHARD_ASSETS_DIR), which may not exist: the caller says so.
std::filesystem::path DefaultAssetsFolder();

}  // namespace ts
