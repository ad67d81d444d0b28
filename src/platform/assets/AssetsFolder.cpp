/*
 * Picks the assets folder from the program's own location and falls back to a path fixed at build
 * time.
 */
#include "platform/assets/AssetsFolder.h"

#include <system_error>

#ifndef TURNSHARD_ASSETS_DIR
// Without a value from the build the fallback is relative, so it resolves against the working
// directory.
#define TURNSHARD_ASSETS_DIR "assets"
#endif

namespace ts {

std::optional<std::filesystem::path> InstalledAssetsFolder(const std::filesystem::path& program) {
    if (!program.is_absolute() || !program.has_parent_path()) return std::nullopt;
    // The first parent_path drops the program's name, the second its folder: /opt/game/bin/play
    // gives /opt/game/share/turnshard/assets.
    const auto folder = program.parent_path().parent_path() / "share" / "turnshard" / "assets";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    return folder;
}

std::filesystem::path DefaultAssetsFolder() {
    std::error_code error;
    // The kernel's link names the program's real file, whatever link or PATH entry started it.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        if (auto installed = InstalledAssetsFolder(program)) return *installed;
    }
    return TURNSHARD_ASSETS_DIR;
}

}  // namespace ts
