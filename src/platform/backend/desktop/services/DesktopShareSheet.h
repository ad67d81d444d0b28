#pragma once
// The desktop's stand-in for a share sheet: the shared file stays where the game saved it, is opened
// with the desktop's default program for its kind (xdg-open), and the path is given back so that the
// game can tell the player where it is, the home folder written "~" as a shell shows it. Without an
// opener the path alone is given back.
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/ShareSheet.h"

namespace ts {

class DesktopShareSheet final : public ShareSheet {
public:
    // `opener` is run with the file's path as its one argument: a program found on PATH (or a path to
    // one); empty opens nothing.
    explicit DesktopShareSheet(std::string opener = "xdg-open") : opener_(std::move(opener)) {}

    // Starts the opener for the request's first file (its absolute path), without a shell and without
    // waiting for it, and returns that path as the player is shown it, PathForPeople of the HOME
    // environment variable (nullopt for a request without files).
    std::optional<std::string> Share(const ShareRequest& request) override;
    // While the opener started by the last share runs, for at most kBusySeconds (an opener that stays
    // on, as the viewer itself, does not keep sharing away for longer).
    bool Busy() override;

    static constexpr double kBusySeconds = 2.0;

private:
    std::string opener_;
    std::shared_ptr<std::atomic<bool>> running_;
    std::chrono::steady_clock::time_point startedAt_{};
};

// `path` with a leading `home` folder written "~" ("~/.cache/turnshard/sharedimg.jpg"), which keeps the
// usual path short enough for one line of a message. `path` unchanged when `home` is null, not absolute,
// the root folder, or not a whole leading folder of `path`.
std::string PathForPeople(const std::string& path, const char* home);

// Starts `program` with `argument` as its only argument, stdin from /dev/null, and has it reaped when
// it ends without blocking the caller and without touching other children. False when it could not
// be started (no such program).
// `running`, when given, is true from the start until the program has ended.
bool StartDetached(const std::string& program, const std::string& argument,
                   std::shared_ptr<std::atomic<bool>> running = nullptr);

}  // namespace ts
