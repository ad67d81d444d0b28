/*
 * Chooses the data folder from the environment, with the account database as a fallback for the
 * home folder, and separately creates such a folder with private modes.
 */
#include "platform/store/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace ts {

namespace {

constexpr const char* kAppFolder = "turnshard";

// Rejects null and "" alike, since an empty text starts with its terminator.
bool IsAbsoluteText(const char* text) {
    return text && text[0] == '/';
}

}  // namespace

std::optional<std::filesystem::path> UserDataFolderFrom(const char* xdgDataHome, const char* home) {
    if (IsAbsoluteText(xdgDataHome)) return std::filesystem::path(xdgDataHome) / kAppFolder;
    if (IsAbsoluteText(home)) return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
    return std::nullopt;
}

std::optional<std::filesystem::path> UserDataFolder() {
    const char* home = std::getenv("HOME");
    // Declared out here because pw_dir points into this buffer and is still read by the return
    // below.
    std::vector<char> buffer;
    passwd entry{};
    if (!IsAbsoluteText(home)) {
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf gives -1 when it has no size to suggest.
        buffer.resize(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            home = found->pw_dir;
    }
    return UserDataFolderFrom(std::getenv("XDG_DATA_HOME"), home);
}

bool CreatePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    // Top down, so that every folder made here is made private, not only the last one.
    std::filesystem::path made;
    for (const auto& part : folder.lexically_normal()) {
        made /= part;
        if (part.empty() || made == made.root_path()) continue;
        // EEXIST also covers a plain file of that name, so the final is_directory decides.
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return std::filesystem::is_directory(folder, error);
}

}  // namespace ts
