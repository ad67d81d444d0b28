#pragma once
// A file in the temporary folder, named per process so that tests running side by side never share
// one, and removed again when the test is done with it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ts::test {

class TempFile {
public:
    TempFile(const std::string& name, const std::string& bytes)
        : path_(std::filesystem::temp_directory_path() / ("turnshard-" + std::to_string(getpid()) + "-" + name)) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace ts::test
