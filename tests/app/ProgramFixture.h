#pragma once
// The built `turnshard` program run as a player's shell would run it: a test fixture with a data folder
// of its own, the exit code and what the program printed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Shared.h"
#include "store/TempFolder.h"

#ifndef TURNSHARD_PROGRAM
#error "TURNSHARD_PROGRAM must name the built turnshard program"
#endif

namespace ts {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Program : public ::testing::Test {
protected:
    // As a video driver: no display at all, none named, and no runtime folder (as in a bare ssh
    // session or a service), so SDL picks what it falls back on.
    static constexpr const char* kNoDisplay = "(no display)";

    void SetUp() override { Singletons::ResetAll(); }
    void TearDown() override { Singletons::ResetAll(); }

    // Runs turnshard with `arguments`, always with a data folder of the test's own so that no
    // real saved game is touched, and on SDL's silent audio driver, so that a machine without a
    // sound card prints nothing about it.
    Outcome Run(std::vector<std::string> arguments, bool withData = true,
                const std::string& videoDriver = "") {
        std::string command = "SDL_AUDIODRIVER=dummy " + ShellQuoted(TURNSHARD_PROGRAM);
        for (const auto& setting : environment) command = "env " + ShellQuoted(setting) + " " + command;
        if (videoDriver == kNoDisplay)
            command =
                "env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER " +
                command;
        else if (!videoDriver.empty())
            command = "SDL_VIDEODRIVER=" + ShellQuoted(videoDriver) + " " + command;
        // The settings above are the shell's, which the launcher runs through env.
        if (!launcher.empty()) command = launcher + " env " + command;
        if (fileSizeBlocks) command = "ulimit -f " + std::to_string(*fileSizeBlocks) + "; " + command;
        if (withData) arguments.insert(arguments.begin(), {"--data", (folder / "data").string()});
        for (const auto& a : arguments) command += " " + ShellQuoted(a);
        command += " >" + ShellQuoted((folder / "out.txt").string()) + " 2>" +
                   ShellQuoted((folder / "err.txt").string());
        const int status = std::system(command.c_str());
        Outcome outcome;
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadFile(folder / "out.txt");
        outcome.err = ReadFile(folder / "err.txt");
        return outcome;
    }

    // An assets folder of the test's own holding one scene file.
    std::string AssetsWithScene(const std::string& name, const std::string& text) {
        const auto assets = folder / "assets";
        std::filesystem::create_directories(assets / "Scenes");
        std::ofstream(assets / "Scenes" / (name + ".json")) << text;
        return assets.string();
    }

    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    }

    static int Lines(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    // NAME=VALUE settings of the environment for the next runs.
    std::vector<std::string> environment;
    // A shell command the next runs start under (such as xvfb-run and its options); empty: none.
    std::string launcher;
    // A file-size limit for the next runs, in the shell's blocks of 512 bytes.
    std::optional<int> fileSizeBlocks;
    test::TempFolder folder;
    const std::string shipped = std::string(TURNSHARD_SOURCE_DIR) + "/assets";
};

}  // namespace ts
