#pragma once
// turnshard-prefs run as a child process with an environment of the test's own: what it printed on
// each stream and how it ended.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "save/PinnedSettings.h"

namespace ts::test {

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

// The environment of a run, nothing else from ours.
using ToolEnv = std::map<std::string, std::string>;

// The pinned settings and HOME at `home`.
inline ToolEnv PinnedToolEnv(const std::filesystem::path& home) {
    return {
        {"HOME", home.string()},
        {"TURNSHARD_PREFS_SECRET", kSecret},
        {"TURNSHARD_PREFS_KEY", kKeyHex},
        {"TURNSHARD_PREFS_IV", kIvHex},
    };
}

inline std::string ReadAllOf(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Runs the tool with `args` as given, under a file-size limit in bytes if given (with the signal that
// limit raises at its default, as a shell leaves it). The outputs are small: read one after the other.
inline ToolRun RunPrefsTool(const std::vector<std::string>& args, const ToolEnv& env,
                            std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        if (fileSizeLimit) {
            signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<std::string> envText;
        for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
        std::vector<char*> argv{const_cast<char*>(TURNSHARD_PREFS_TOOL)};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& text : envText) envp.push_back(text.data());
        envp.push_back(nullptr);
        execve(TURNSHARD_PREFS_TOOL, argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    ToolRun ran;
    ran.out = ReadAllOf(out[0]);
    ran.err = ReadAllOf(err[0]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

}  // namespace ts::test
