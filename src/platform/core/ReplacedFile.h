#pragma once
// Writing a file whole or not at all: the bytes go to a temporary file beside the target, which is
// renamed over the target only once every write (and the close) has succeeded. A failed write (full
// disk, file-size limit) leaves the target as it was and removes the temporary file, so nobody ever
// finds half a file under the target's name. Any thread; one writer per target.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace ts {

class ReplacedFile {
public:
    // Opens the temporary file for `target`; empty with the reason in *why when it cannot be made or
    // the target exists and is not a regular file (a folder, a device: never replaced).
    static std::optional<ReplacedFile> Begin(const std::filesystem::path& target, std::string* why);

    ReplacedFile(ReplacedFile&& other) noexcept;
    ReplacedFile& operator=(ReplacedFile&& other) noexcept;
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~ReplacedFile();

    // Appends `bytes`; false (and every later call false) once a write has failed.
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view text);
    // Closes the temporary file and renames it over the target; false with the reason in *why when
    // a write, the close or the rename failed, and the target is then left as it was.
    bool Commit(std::string* why);

    const std::filesystem::path& Temporary() const { return temporary; }

private:
    ReplacedFile() = default;
    void Discard();

    std::filesystem::path target;
    std::filesystem::path temporary;
    int fd = -1;
    int error = 0;  // errno of the first failed write
};

// The whole of `bytes` as `target`, through a ReplacedFile; false with the reason in *why.
bool WriteReplacedFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                       std::string* why);

}  // namespace ts
