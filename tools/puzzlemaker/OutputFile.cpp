/*
 * Writes bytes to a uniquely named sibling file and renames it over the target, so readers see the
 * old or the new content. Every failure removes the sibling and returns the reason.
 */
#include "puzzlemaker/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ts::maker {

std::string WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const std::string target = path.string();
    std::string temporary = target + ".tmp-XXXXXX";
    // Fills in the X characters in place, so the string must be writable.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return target + ": cannot create a file beside it (" + std::strerror(errno) + ")";

    auto fail = [&](const char* what) {
        // Built before close and unlink, which may change errno.
        const std::string reason = target + ": " + what + " (" + std::strerror(errno) + ")";
        close(fd);
        unlink(temporary.c_str());
        return reason;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file readable by its owner only.
    if (fchmod(fd, 0644) != 0) return fail("cannot set permissions");
    // Data must reach the disk before the rename exposes it.
    if (fsync(fd) != 0) return fail("cannot flush");
    // Not routed through fail, which would close fd twice.
    if (close(fd) != 0) {
        const std::string reason = target + ": cannot close (" + std::strerror(errno) + ")";
        unlink(temporary.c_str());
        return reason;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string reason = target + ": cannot replace (" + std::strerror(errno) + ")";
        unlink(temporary.c_str());
        return reason;
    }
    return {};
}

}  // namespace ts::maker
