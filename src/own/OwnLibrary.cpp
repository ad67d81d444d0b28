/*
 * Keeps the player's puzzles as files in one folder, with the file names as the only index: List
 * reads them back, and Add takes both the next order number and the check for duplicates from what
 * List returns. Writes pass through WritePrivateFile, which fills a temporary file and then
 * commits it, and reads pass through ReadOutsideFile with a size cap. A separate text record, read
 * and rewritten whole by MarkTaken, tells NewPictures which pictures to leave out. Written() holds
 * one hook that Add, Remove and MarkTaken call after they have changed files.
 */
#include "own/OwnLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "own/OwnMaker.h"
#include "own/OwnPicture.h"
#include "platform/core/ReplacedFile.h"
#include "platform/core/UserFolders.h"
#include "platform/graphics/Texture.h"
#include "platform/services/OutsidePicture.h"

namespace ts {

namespace {


// Accepts six decimal digits, a dash and 16 lowercase hex digits, 6 + 1 + 16 = 23 characters, such
// as "000012-00ab34cd56ef7890". Add relies on this shape when it cuts an id at position 7 and
// turns the first six characters into a number. Remove checks it before building a path, so an id
// with a slash or dots in it is turned away.
bool IsOwnName(const std::string& stem) {
    if (stem.size() != 23 || stem[6] != '-') return false;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        const char c = stem[i];
        if (i == 6) continue;
        if (i < 6 ? !(c >= '0' && c <= '9') : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::vector<std::uint8_t> Thumbnail(const Texture& picture) {
    DecodedPicture whole{picture.Width(), picture.Height(),
                         std::vector<std::uint8_t>(picture.Pixels().begin(), picture.Pixels().end())};
    return EncodePicturePng(ScalePicture(whole, OwnLibrary::kThumbnailSide, OwnLibrary::kThumbnailSide));
}

}  // namespace

// Pads with zeros to 16 digits, so 0x1f becomes "000000000000001f"; with the closing zero that
// fills the 17 characters exactly. The digits are lowercase because IsOwnName accepts no others.
std::string OwnHash(std::uint64_t identity) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(identity));
    return text;
}

bool WritePrivateFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string* why) {
    std::optional<ReplacedFile> target = ReplacedFile::Begin(file, why);
    if (!target) return false;
    // The mode is narrowed before the first byte is written, so the content is never in a file
    // that others may read. Commit is reached only when this and the write have both succeeded.
    if (chmod(target->Temporary().c_str(), 0600) != 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    if (!target->Write(bytes)) {
        if (why) *why = "a write failed";
        return false;
    }
    return target->Commit(why);
}

std::optional<std::vector<std::uint8_t>> ReadOutsideFile(const std::filesystem::path& file, std::size_t cap,
                                                         std::string* why) {
    const auto say = [why](std::string text) -> std::optional<std::vector<std::uint8_t>> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. Both are then refused by the check for a regular
    // file.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return say(std::string("cannot open it (") + std::strerror(errno) + ")");
    // Closes the descriptor on every return below, the refusals included.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the open descriptor and not the path, so the file checked is the file read even if the
    // path is replaced in between.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return say("it is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > cap)
        return say("the file is larger than " + std::to_string(cap >> 20) + " MB");
    // One byte more than the reported size, so that a file which has not changed ends without
    // growing the buffer: for 100 bytes the first read can fill 100 of 101, and the next one
    // returns 0.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        // A full buffer means the file has grown since fstat. It doubles, but to no more than cap
        // + 1 bytes: filling that one extra byte proves the file too large, so a file that keeps
        // growing cannot take unbounded memory.
        if (got == bytes.size()) {
            if (bytes.size() > cap) return say("the file is larger than " + std::to_string(cap >> 20) + " MB");
            bytes.resize(std::min(bytes.size() * 2, cap + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return say(std::string("cannot read it (") + std::strerror(errno) + ")");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > cap) return say("the file is larger than " + std::to_string(cap >> 20) + " MB");
    bytes.resize(got);
    return bytes;
}

// A folder that is missing or cannot be opened gives an empty list, not an error; an error on the
// way ends the walk with what was found so far. Names that Add would not have made are passed
// over, as is anything that is not a regular file.
std::vector<OwnEntry> OwnLibrary::List() const {
    std::vector<OwnEntry> entries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() != ".turnshard" || !IsOwnName(file.stem().string())) continue;
        std::error_code regular;
        if (!it->is_regular_file(regular)) continue;
        OwnEntry entry;
        entry.id = file.stem().string();
        entry.file = file;
        entry.thumbnail = folder_ / (entry.id + ".png");
        entries.push_back(std::move(entry));
    }
    // Comparing the ids as text gives the order of their numbers because the number has a fixed
    // width. The cut to the maximum comes after the sort, so the earliest entries are the ones
    // that stay.
    std::sort(entries.begin(), entries.end(), [](const OwnEntry& a, const OwnEntry& b) { return a.id < b.id; });
    if (entries.size() > static_cast<std::size_t>(kMaxOwnPuzzles)) entries.resize(kMaxOwnPuzzles);
    return entries;
}

std::optional<OwnEntry> OwnLibrary::Add(const MadePuzzle& made, std::string* why) {
    const auto fail = [why](std::string text) -> std::optional<OwnEntry> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    if (!made.Made()) return fail(made.error.empty() ? "no puzzle was made" : made.error);
    if (made.file.png.empty()) return fail("the puzzle's picture was not encoded");
    const std::vector<std::uint8_t> bytes = EncodeTurnshard(made.file);
    const std::string hash = OwnHash(made.identity);
    const std::vector<OwnEntry> entries = List();
    int order = 0;
    // One pass looks for the same hash and finds the highest order in use. A duplicate returns its
    // existing entry before anything is written. The new number follows the highest and not the
    // count: with 000001 and 000005 kept, the next is 000006.
    for (const OwnEntry& entry : entries) {
        if (entry.id.substr(7) == hash) return entry;
        order = std::max(order, std::stoi(entry.id.substr(0, 6)));
    }
    // 999999 is the last order that fits six digits; a seventh would make a name that IsOwnName,
    // and so List, does not accept.
    if (static_cast<int>(entries.size()) >= kMaxOwnPuzzles || order >= 999999)
        return fail("there are " + std::to_string(kMaxOwnPuzzles) + " own puzzles already");
    if (!CreatePrivateFolder(folder_)) return fail("the folder " + folder_.string() + " cannot be made");
    char number[16];
    std::snprintf(number, sizeof number, "%06d", order + 1);
    OwnEntry entry;
    entry.id = std::string(number) + "-" + hash;
    entry.file = folder_ / (entry.id + ".turnshard");
    entry.thumbnail = folder_ / (entry.id + ".png");
    std::string reason;
    // The tile's picture first: a puzzle is there only once its file is.
    if (!WritePrivateFile(entry.thumbnail, Thumbnail(*made.picture), &reason) ||
        !WritePrivateFile(entry.file, bytes, &reason)) {
        // Takes back the small picture, which may already be in place when the puzzle's own file
        // fails. The error code is ignored, since the reason reported is that of the failed write.
        std::error_code ec;
        std::filesystem::remove(entry.thumbnail, ec);
        return fail("the puzzle could not be kept (" + reason + ")");
    }
    if (Written()) Written()();
    return entry;
}

// The result speaks for the puzzle file alone; a missing thumbnail does not change it. The hook
// runs for any well-formed id, even when there was nothing to remove.
bool OwnLibrary::Remove(const std::string& id) {
    if (!IsOwnName(id)) return false;
    std::error_code ec;
    const bool removed = std::filesystem::remove(folder_ / (id + ".turnshard"), ec);
    std::filesystem::remove(folder_ / (id + ".png"), ec);
    if (Written()) Written()();
    return removed;
}

// One hook for all libraries of the process, made at the first call and returned by reference so
// that a caller can assign it.
std::function<void()>& OwnLibrary::Written() {
    static std::function<void()> written;
    return written;
}

std::optional<std::vector<std::uint8_t>> OwnLibrary::Read(const OwnEntry& entry) const {
    return ReadOutsideFile(entry.file, kMaxTurnshardBytes);
}

namespace {

// Name and size together stand for a picture, as in "cat.jpg 52100", so a file of the same name
// but another size counts as a new one. A size that cannot be read is written as 0.
std::string TakenLine(const std::filesystem::path& file) {
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file, sizeError);
    return file.filename().string() + " " + std::to_string(sizeError ? 0 : size);
}

// A record that is missing, unreadable or larger than 1 MiB gives an empty set.
std::set<std::string> ReadTaken(const std::filesystem::path& takenFile) {
    std::set<std::string> taken;
    if (auto bytes = ReadOutsideFile(takenFile, std::size_t{1} << 20)) {
        std::istringstream lines(std::string(bytes->begin(), bytes->end()));
        for (std::string line; std::getline(lines, line);) taken.insert(line);
    }
    return taken;
}

}  // namespace

// The walk stops once more than 4 * 200 = 800 files are found, which bounds the work in a huge
// folder. A directory yields its files in no fixed order, hence the sort. Names holding a line
// break are left out, because the record keeps one picture a line.
std::vector<std::filesystem::path> OwnLibrary::NewPictures(const std::filesystem::path& pictures) const {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(pictures, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code regular;
        if (it->is_regular_file(regular)) found.push_back(it->path());
        if (found.size() > 4 * static_cast<std::size_t>(kMaxOwnPuzzles)) break;
    }
    std::sort(found.begin(), found.end());
    const std::set<std::string> taken = ReadTaken(folder_ / "taken.txt");
    std::vector<std::filesystem::path> fresh;
    for (const std::filesystem::path& file : found) {
        const std::string line = TakenLine(file);
        if (line.find('\n') == std::string::npos && !taken.count(line)) fresh.push_back(file);
    }
    return fresh;
}

// Returns before any write when the picture is on record already. Otherwise the whole record is
// written anew from the set, and so in sorted order.
void OwnLibrary::MarkTaken(const std::filesystem::path& picture) {
    const std::filesystem::path takenFile = folder_ / "taken.txt";
    std::set<std::string> taken = ReadTaken(takenFile);
    const std::string line = TakenLine(picture);
    if (line.find('\n') != std::string::npos || !taken.insert(line).second) return;
    std::string record;
    for (const std::string& kept : taken) record += kept + "\n";
    if (!CreatePrivateFolder(folder_)) return;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
    if (WritePrivateFile(takenFile, bytes, nullptr) && Written()) Written()();
}

}  // namespace ts
