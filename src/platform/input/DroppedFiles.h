#pragma once
// Files the player dropped onto the window (or a replay's "drop" events), waiting for the game to
// take them, in the order they came. Main thread only.
#include <filesystem>
#include <utility>
#include <vector>

namespace ts {

class DroppedFiles {
public:
    static DroppedFiles& Shared();

    void Push(std::filesystem::path file) { files_.push_back(std::move(file)); }
    // Everything dropped since the last call.
    std::vector<std::filesystem::path> TakeAll() { return std::exchange(files_, {}); }
    bool Empty() const { return files_.empty(); }

private:
    std::vector<std::filesystem::path> files_;
};

}  // namespace ts
