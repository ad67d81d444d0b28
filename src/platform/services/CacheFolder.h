#pragma once
// The application's folder for temporary files that the system may clear: the shared picture lives
// there.
#include <filesystem>
#include <optional>

namespace ts {

class CacheFolder {
public:
    virtual ~CacheFolder() = default;
    // An existing, writable folder, made if it was missing; nullopt when there is none to be had.
    virtual std::optional<std::filesystem::path> Path() = 0;
};

}  // namespace ts
