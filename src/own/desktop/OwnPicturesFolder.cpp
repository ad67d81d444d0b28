// The desktop's pictures folder (the browser has none: its pictures come through the file picker).
#include "own/OwnLibrary.h"
#include "platform/backend/desktop/store/DataFolder.h"

namespace ts {

std::optional<std::filesystem::path> OwnPicturesFolder() {
    const auto data = UserDataFolder();
    if (!data) return std::nullopt;
    return *data / "pictures";
}

}  // namespace ts
