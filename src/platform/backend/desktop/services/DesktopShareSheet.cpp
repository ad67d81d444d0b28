#include "platform/backend/desktop/services/DesktopShareSheet.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace ts {

namespace {

// Owns what posix_spawn needs for one start.
struct SpawnSettings {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    bool ready = false;

    SpawnSettings() {
        if (posix_spawn_file_actions_init(&actions) != 0) return;
        if (posix_spawnattr_init(&attributes) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        ready = true;
        // The opener must not read the game's terminal, and starts with default signal handling and
        // nothing blocked, whatever the game has set for itself.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings() {
        if (!ready) return;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
};

}  // namespace

bool StartDetached(const std::string& program, const std::string& argument,
                   std::shared_ptr<std::atomic<bool>> running) {
    if (program.empty()) return false;
    SpawnSettings settings;
    if (!settings.ready) return false;
    std::vector<char> programText(program.begin(), program.end());
    programText.push_back('\0');
    std::vector<char> argumentText(argument.begin(), argument.end());
    argumentText.push_back('\0');
    char* argv[] = {programText.data(), argumentText.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, programText.data(), &settings.actions, &settings.attributes, argv, environ) != 0)
        return false;
    if (running) running->store(true);
    // A waiter for this one child: it ends when the child does, and waits for no other.
    try {
        std::thread([child, running] {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            if (running) running->store(false);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the child is left to be reaped when the game ends, and counts as
        // ended at once.
        if (running) running->store(false);
    }
    return true;
}

std::optional<std::string> DesktopShareSheet::Share(const ShareRequest& request) {
    if (request.Files().empty() || request.Files().front().path.empty()) return std::nullopt;
    std::error_code error;
    // An absolute path cannot be taken for one of the opener's options.
    std::filesystem::path file = std::filesystem::absolute(request.Files().front().path, error);
    if (error) file = request.Files().front().path;
    const std::string path = file.string();
    if (!opener_.empty()) {
        running_ = std::make_shared<std::atomic<bool>>(false);
        startedAt_ = std::chrono::steady_clock::now();
        StartDetached(opener_, path, running_);
    }
    return PathForPeople(path, std::getenv("HOME"));
}

bool DesktopShareSheet::Busy() {
    if (!running_ || !running_->load()) return false;
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - startedAt_;
    return since.count() < kBusySeconds;
}

std::string PathForPeople(const std::string& path, const char* home) {
    if (!home) return path;
    std::string_view folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    if (folder.size() < 2 || folder.front() != '/') return path;
    if (path.size() <= folder.size() + 1 || !path.starts_with(folder) || path[folder.size()] != '/')
        return path;
    return "~" + path.substr(folder.size());
}

}  // namespace ts
