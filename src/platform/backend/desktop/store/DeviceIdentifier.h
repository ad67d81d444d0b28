#pragma once
// The device's unique identifier as the preference facade needs it: a text that stays the same on this
// machine between runs. It never is the machine's own id: that one is shared by every program and may
// be sent around by others, so the game uses a digest of it keyed for this game alone.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ts {

class DeviceIdentifier {
public:
    // Name of the file in the data folder that keeps a random id when the machine has no id.
    static constexpr const char* kFileName = "device-id";
    // The places systemd and D-Bus keep the machine id, in the order they are tried.
    static const std::filesystem::path kMachineIdFiles[2];

    // 32 lower-case hexadecimal digits: derived from the first valid machine id file, else the random id
    // kept in `dataFolder` (made and written on first use). When no machine id exists and the folder cannot
    // keep a file (or is empty), a random id for this
    // run only.
    static std::string ForThisDevice(const std::filesystem::path& dataFolder,
                                     std::span<const std::filesystem::path> machineIdFiles = kMachineIdFiles);

    // The game's id for a machine id: the first 16 bytes, in hexadecimal, of HMAC-SHA-256 keyed with the
    // machine id over the text "turnshard".
    static std::string FromMachineId(std::string_view machineId);

    // The machine id in `file`: 32 lower-case hexadecimal digits, not all zero, optionally followed by a
    // line break; empty for anything else (missing file, "uninitialized", other text).
    static std::optional<std::string> ReadMachineId(const std::filesystem::path& file);
};

}  // namespace ts
