/*
 * Holds an open descriptor and the name of a temporary file, and gives both up through Discard
 * unless Commit gets as far as the rename. Begin creates the file, Write appends and remembers the
 * first failure in `error`, and Commit reports that failure, so a caller may ignore what Write
 * returns and check Commit alone.
 */
#include "platform/core/ReplacedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace ts {
namespace {

void Say(std::string* why, const std::string& text) {
    if (why) *why = text;
}

std::string Reason(int error) {
    return std::strerror(error);
}

std::atomic<unsigned> temporaries{0};

}  // namespace

std::optional<ReplacedFile> ReplacedFile::Begin(const std::filesystem::path& target, std::string* why) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        Say(why, "it is not a regular file");
        return std::nullopt;
    }
    ReplacedFile file;
    file.target = target;
    // Process id and counter keep names apart between processes and threads. O_EXCL refuses a name
    // that already exists, the one failure worth another attempt.
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        file.temporary = target.string() + ".tmp-" + std::to_string(getpid()) + "-" +
                         std::to_string(temporaries.fetch_add(1));
        file.fd = open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST) break;
    }
    if (file.fd < 0) {
        Say(why, Reason(errno));
        // Forgets the name so that the destructor does not unlink a file this object did not
        // create.
        file.temporary.clear();
        return std::nullopt;
    }
    return file;
}

ReplacedFile::ReplacedFile(ReplacedFile&& other) noexcept
    : target(std::move(other.target)),
      temporary(std::exchange(other.temporary, {})),
      fd(std::exchange(other.fd, -1)),
      error(other.error) {}

ReplacedFile& ReplacedFile::operator=(ReplacedFile&& other) noexcept {
    if (this != &other) {
        // Gives up the current descriptor and temporary file first, or both would be left behind.
        Discard();
        target = std::move(other.target);
        temporary = std::exchange(other.temporary, {});
        fd = std::exchange(other.fd, -1);
        error = other.error;
    }
    return *this;
}

ReplacedFile::~ReplacedFile() {
    Discard();
}

void ReplacedFile::Discard() {
    if (fd >= 0) close(fd);
    fd = -1;
    if (!temporary.empty()) unlink(temporary.c_str());
    temporary.clear();
}

bool ReplacedFile::Write(std::span<const std::uint8_t> bytes) {
    if (fd < 0 || error != 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        // Interrupted before anything was written: the same range is tried again.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A return of 0 sets no errno, so ENOSPC is recorded; storing 0 would read as no
            // error.
            error = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool ReplacedFile::Write(std::string_view text) {
    return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool ReplacedFile::Commit(std::string* why) {
    if (fd < 0) {
        Say(why, "it was not opened");
        return false;
    }
    if (error != 0) {
        Say(why, Reason(error));
        Discard();
        return false;
    }
    const int closed = close(fd);
    // Forgotten even when the close failed, because the number may by then belong to another file
    // opened elsewhere.
    fd = -1;
    if (closed != 0) {
        // Read before Discard, whose own calls may change errno.
        Say(why, Reason(errno));
        Discard();
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        Say(why, Reason(errno));
        Discard();
        return false;
    }
    // The temporary name is gone after the rename; clearing it leaves the destructor nothing to
    // remove.
    temporary.clear();
    return true;
}

bool WriteReplacedFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                       std::string* why) {
    auto file = ReplacedFile::Begin(target, why);
    if (!file) return false;
    file->Write(bytes);
    return file->Commit(why);
}

}  // namespace ts
