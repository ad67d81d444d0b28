#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ts {
namespace {

int Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return -1;
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& file, int flags, mode_t mode, std::string* why,
                    FinalLink link) {
    const int extra = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (link == FinalLink::Refused ? O_NOFOLLOW : 0);
    int fd = -1;
    do {
        fd = ::open(file.c_str(), flags | extra, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ELOOP under O_NOFOLLOW: the last part of the name is a link. ENXIO: a FIFO opened for
        // writing that nobody reads, or a device without its hardware; EISDIR: a folder.
        if (errno == ELOOP && link == FinalLink::Refused) return Refuse(why, "it is a symbolic link");
        if (errno == ENXIO || errno == EISDIR || errno == EWOULDBLOCK)
            return Refuse(why, "it is not a regular file");
        const int error = errno;
        if (why) *why = std::strerror(error);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Refuse(why, "it is not a regular file");
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

}  // namespace ts
