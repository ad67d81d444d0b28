#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the owner goes.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace ts::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "turnshard-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        if (!folder.empty()) std::filesystem::remove_all(folder, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return folder; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return folder / name; }

private:
    std::filesystem::path folder;
};

}  // namespace ts::test
