#include "platform/core/UserFolders.h"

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

bool IsAbsoluteText(const char* text) {
    return text && text[0] == '/';
}

}  // namespace

std::optional<std::filesystem::path> UserFolderFrom(const char* xdgValue, const char* home,
                                                    std::string_view homeRelative) {
    if (IsAbsoluteText(xdgValue)) return std::filesystem::path(xdgValue) / kAppFolder;
    if (IsAbsoluteText(home)) return std::filesystem::path(home) / homeRelative / kAppFolder;
    return std::nullopt;
}

std::optional<std::filesystem::path> UserFolder(const char* xdgVariable, std::string_view homeRelative) {
    const char* home = std::getenv("HOME");
    std::vector<char> buffer;
    passwd entry{};
    if (!IsAbsoluteText(home)) {
        const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        buffer.resize(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            home = found->pw_dir;
    }
    return UserFolderFrom(std::getenv(xdgVariable), home, homeRelative);
}

bool CreatePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    // Top down, so that every folder made here is made private, not only the last one. Another process
    // may make one between the look and the mkdir: EEXIST is fine when it is a folder.
    std::filesystem::path made;
    for (const auto& part : folder.lexically_normal()) {
        made /= part;
        if (part.empty() || made == made.root_path()) continue;
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return std::filesystem::is_directory(folder, error);
}

}  // namespace ts
