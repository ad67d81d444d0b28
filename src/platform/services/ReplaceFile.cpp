#include "platform/services/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ts {

namespace {

bool Fail(std::string* why, const std::string& what, int error) {
    if (why) *why = what + ": " + std::strerror(error);
    return false;
}

// Every byte, through interruptions and short writes.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (written == 0) {
            error = EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string* why) {
    const std::string target = file.string();
    std::string pattern = target + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return Fail(why, "cannot create a file beside '" + target + "'", errno);
    const std::string temporary(name.data());

    int error = 0;
    const bool written = WriteAll(fd, bytes, error);
    // A failed close can be the first sign of a failed write (a full disk over the network).
    const bool closed = ::close(fd) == 0;
    if (!closed && written) error = errno;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return Fail(why, "cannot write '" + temporary + "'", error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return Fail(why, "cannot replace '" + target + "'", error);
    }
    return true;
}

}  // namespace ts
