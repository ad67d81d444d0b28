/*
 * Finds the user's cache folder from the environment and creates it on demand. The location is
 * settled once, in the constructor; each Path call then checks that the folder exists and makes it
 * again if it has vanished.
 */
#include "platform/services/DesktopCacheFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace ts {

namespace {

constexpr const char* kAppFolder = "turnshard";

bool IsAbsoluteText(const char* text) {
    return text && text[0] == '/';
}

// stat follows symbolic links, so a link to a folder counts as one.
bool IsFolder(const std::filesystem::path& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::filesystem::path> FolderOfEnvironment() {
    const char* home = std::getenv("HOME");
    // Declared out here because pw_dir points into this buffer, which must live until the path is
    // built from `home`.
    std::vector<char> buffer;
    passwd entry{};
    if (!IsAbsoluteText(home)) {
        const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        buffer.resize(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            home = found->pw_dir;
    }
    return UserCacheFolderFrom(std::getenv("XDG_CACHE_HOME"), home);
}

}  // namespace

// Relative or unset values are skipped: with no usable first argument, a home of /home/u gives
// /home/u/.cache/turnshard.
std::optional<std::filesystem::path> UserCacheFolderFrom(const char* xdgCacheHome, const char* home) {
    if (IsAbsoluteText(xdgCacheHome)) return std::filesystem::path(xdgCacheHome) / kAppFolder;
    if (IsAbsoluteText(home)) return std::filesystem::path(home) / ".cache" / kAppFolder;
    return std::nullopt;
}

bool MakePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    if (IsFolder(folder)) return true;
    const std::filesystem::path parent = folder.parent_path();
    // Parents are made first; the root, being its own parent, ends the recursion. Folders that
    // already exist keep their permissions.
    if (parent != folder && !parent.empty() && !MakePrivateFolder(parent)) return false;
    // Another process may make it between the look and the mkdir: EEXIST is fine when it is a folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsFolder(folder);
}

DesktopCacheFolder::DesktopCacheFolder(std::optional<std::filesystem::path> folder)
    : folder_(folder ? std::move(folder) : FolderOfEnvironment()) {}

std::optional<std::filesystem::path> DesktopCacheFolder::Path() {
    if (!folder_ || !MakePrivateFolder(*folder_)) return std::nullopt;
    return folder_;
}

}  // namespace ts
