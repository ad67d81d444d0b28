#include "platform/backend/desktop/store/DeviceIdentifier.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <array>
#include <system_error>

#include "platform/core/RegularFile.h"
#include "platform/core/ReplacedFile.h"
#include "platform/crypto/Bytes.h"
#include "platform/crypto/HmacSha256.h"
#include "platform/crypto/Md5.h"
#include "platform/backend/desktop/store/DataFolder.h"

namespace ts {

const std::filesystem::path DeviceIdentifier::kMachineIdFiles[2] = {"/etc/machine-id",
                                                                    "/var/lib/dbus/machine-id"};

namespace {

constexpr std::string_view kAppName = "turnshard";

bool IsIdText(std::string_view text) {
    if (text.size() != 32) return false;
    bool allZero = true;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        allZero = allZero && c == '0';
    }
    return !allZero;
}

// The id in `file`, a regular file (never a FIFO or a device, which would hold the game on open or
// on read); the data folder's own file also never through a final link.
std::optional<std::string> ReadIdFile(const std::filesystem::path& file, FinalLink link) {
    const int fd = OpenRegularFile(file, O_RDONLY, 0, nullptr, link);
    if (fd < 0) return std::nullopt;
    std::string text;
    // Read a little more than an id, so that longer content is seen as not an id.
    text.resize(40);
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!IsIdText(text)) return std::nullopt;
    return text;
}

std::string RandomId() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return HexLower(bytes);
}

// Writes the id whole or not at all, so a reader never sees half an id: made beside the target and
// linked into place, which fails when the name is already taken. Two first starts at once thus keep
// one id, the first linked: the other reads it and returns it. A kept file that holds no id (cut
// short by an old game, or garbage) is replaced.
std::string KeepIdFile(const std::filesystem::path& file, const std::string& id) {
    if (!CreatePrivateFolder(file.parent_path())) return id;
    const std::string line = id + "\n";
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0) {
        // Not a regular file (a FIFO, a folder, a link): left alone, and the id is this run's only.
        if (!S_ISREG(info.st_mode)) return id;
        // Another first start may have linked its id meanwhile.
        if (auto winner = ReadIdFile(file, FinalLink::Refused)) return *winner;
        WriteReplacedFile(file, AsBytes(line), nullptr);
        return id;
    }
    // A name of this process's own beside the target.
    const std::string temporary = file.string() + ".new-" + std::to_string(::getpid()) + "-" + id.substr(0, 8);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return id;
    bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    const bool linked = written && ::link(temporary.c_str(), file.c_str()) == 0;
    const int error = errno;
    // A file system without hard links (some shared or removable ones) gets the file renamed into
    // place, whole all the same.
    if (written && !linked && error != EEXIST && ::rename(temporary.c_str(), file.c_str()) == 0) return id;
    ::unlink(temporary.c_str());
    if (!written || linked || error != EEXIST) return id;
    if (auto winner = ReadIdFile(file, FinalLink::Refused)) return *winner;
    return id;
}

}  // namespace

std::optional<std::string> DeviceIdentifier::ReadMachineId(const std::filesystem::path& file) {
    return ReadIdFile(file, FinalLink::Followed);  // /etc/machine-id is a link on some systems
}

std::string DeviceIdentifier::FromMachineId(std::string_view machineId) {
    const Sha256Digest digest = HmacSha256(AsBytes(machineId), AsBytes(kAppName));
    return HexLower(std::span(digest).first<16>());
}

std::string DeviceIdentifier::ForThisDevice(const std::filesystem::path& dataFolder,
                                            std::span<const std::filesystem::path> machineIdFiles) {
    for (const auto& file : machineIdFiles) {
        if (auto machineId = ReadMachineId(file)) return FromMachineId(*machineId);
    }
    if (dataFolder.empty()) return RandomId();
    const auto kept = dataFolder / kFileName;
    if (auto id = ReadIdFile(kept, FinalLink::Refused)) return *id;
    return KeepIdFile(kept, RandomId());
}

}  // namespace ts
