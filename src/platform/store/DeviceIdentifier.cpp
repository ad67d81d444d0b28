/*
 * Gives this device a stable id, trying sources from the most lasting to the least. A valid
 * machine id is hashed into the game's own id; failing that, the id kept in the data folder is
 * used, and failing that a new random one is made and stored. Machine id files and the kept file
 * go through the same reader and check, so all ids have one form: 32 lower-case hexadecimal
 * digits.
 */
#include "platform/store/DeviceIdentifier.h"

#include <sys/random.h>

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/ReplacedFile.h"
#include "platform/crypto/Bytes.h"
#include "platform/crypto/HmacSha256.h"
#include "platform/crypto/Md5.h"
#include "platform/store/DataFolder.h"

namespace ts {

const std::filesystem::path DeviceIdentifier::kMachineIdFiles[2] = {"/etc/machine-id",
                                                                    "/var/lib/dbus/machine-id"};

namespace {

// Part of the hashed input: another text here would change the id of every device that has a
// machine id.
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

std::optional<std::string> ReadIdFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    // Read a little more than an id, so that longer content is seen as not an id.
    text.resize(40);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short file ends the read early, so the text is cut to the bytes that arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Just one line feed is removed. An id and its line feed make 33 bytes, leaving 32; with a
    // carriage return before it 33 would remain, and the text is refused.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!IsIdText(text)) return std::nullopt;
    return text;
}

std::string RandomId() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may deliver fewer bytes than asked for, so each round goes on behind those
        // already filled.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return HexLower(bytes);
}

// Writes the id whole or not at all, so a reader never sees half an id.
bool WriteIdFile(const std::filesystem::path& file, const std::string& id) {
    // The folder may not exist on a first run, and the file can only be written once it does.
    if (!CreatePrivateFolder(file.parent_path())) return false;
    const std::string line = id + "\n";
    return WriteReplacedFile(file, AsBytes(line), nullptr);
}

}  // namespace

std::optional<std::string> DeviceIdentifier::ReadMachineId(const std::filesystem::path& file) {
    return ReadIdFile(file);
}

std::string DeviceIdentifier::FromMachineId(std::string_view machineId) {
    // The machine id is the key and the app name the message, so the result does not reveal the
    // machine id.
    const Sha256Digest digest = HmacSha256(AsBytes(machineId), AsBytes(kAppName));
    // Half of the 32-byte digest gives 32 digits, the same length as a random id.
    return HexLower(std::span(digest).first<16>());
}

std::string DeviceIdentifier::ForThisDevice(const std::filesystem::path& dataFolder,
                                            std::span<const std::filesystem::path> machineIdFiles) {
    for (const auto& file : machineIdFiles) {
        if (auto machineId = ReadMachineId(file)) return FromMachineId(*machineId);
    }
    // Without this check the path below would be the bare file name, relative to the working
    // directory.
    if (dataFolder.empty()) return RandomId();
    const auto kept = dataFolder / kFileName;
    // A kept file with damaged content fails the check too and is replaced by a new id.
    if (auto id = ReadIdFile(kept)) return *id;
    std::string id = RandomId();
    // The id is returned even if it could not be stored; the next run then makes another.
    WriteIdFile(kept, id);
    return id;
}

}  // namespace ts
