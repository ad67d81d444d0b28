#pragma once
// The platform's share sheet: the game builds a request naming a file and hands it over; where the
// file goes from there (the player picks a target, or cancels) is the platform's business and never
// comes back to the game.
#include <optional>
#include <string>
#include <vector>

namespace ts {

// What one share carries. A new request is empty; the game adds files to it and sets nothing else.
class ShareRequest {
public:
    struct File {
        std::string path;                     // absolute
        std::optional<std::string> mimeType;  // empty: the sheet guesses from the file
    };

    void AddFile(std::string path, std::optional<std::string> mimeType = std::nullopt) {
        files_.push_back({std::move(path), std::move(mimeType)});
    }
    const std::vector<File>& Files() const { return files_; }

    // What a platform sheet may also be given; a request the game makes leaves them empty.
    std::optional<std::string> subject;
    std::optional<std::string> text;
    std::optional<std::string> title;
    std::optional<std::string> targetApp;

private:
    std::vector<File> files_;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // Hands the request over and returns at once; the files must stay in place afterwards. Returns the
    // path the player should be told about when this sheet shows nothing of its own (a desktop saves
    // the picture rather than sharing it), nullopt when the platform's sheet takes over.
    virtual std::optional<std::string> Share(const ShareRequest& request) = 0;
    // Whether the last share is still being handed over (a program opening it has not finished
    // starting); the game makes no new share meanwhile, so a double press opens one viewer.
    virtual bool Busy() { return false; }
};

}  // namespace ts
