// The desktop's wish for less motion, each case in a child process of its own (GLib keeps its settings
// backend and its bus connection for the life of a process): the animations setting read from
// GSettings' keyfile backend; a desktop without the schema, which must read as "no" rather than end the
// program; and a settings portal on a private session bus (tests/settingspanel/fake-portal.py), whose
// word wins over GSettings'.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/desktop/window/DesktopMotion.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

// Whether DesktopAsksLessMotion says yes in a child whose GSettings keep `keyfile` (none: no file),
// with the system's schemas or, when `schemas` is false, none at all, on the session bus at `bus`
// (empty: none there). Empty when the child failed.
std::optional<bool> AskInChild(const std::optional<std::string>& keyfile, bool schemas, const std::string& bus = {}) {
    test::TempFolder home;
    const auto config = home / "config";
    std::filesystem::create_directories(config / "glib-2.0" / "settings");
    if (keyfile) std::ofstream(config / "glib-2.0" / "settings" / "keyfile") << *keyfile;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.empty() ? "unix:path=/nonexistent/turnshard-no-bus" : bus.c_str(), 1);
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        if (!schemas) {
            setenv("XDG_DATA_DIRS", (home / "nothing").c_str(), 1);
            setenv("XDG_DATA_HOME", (home / "nothing").c_str(), 1);
            unsetenv("GSETTINGS_SCHEMA_DIR");
        }
        _exit(DesktopAsksLessMotion() ? 10 : 20);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return std::nullopt;
    if (WEXITSTATUS(status) == 10) return true;
    if (WEXITSTATUS(status) == 20) return false;
    return std::nullopt;
}

TEST(DesktopMotion, FollowsTheDesktopsAnimationsSetting) {
    if (!std::filesystem::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.interface.gschema.xml"))
        GTEST_SKIP() << "the desktop's schemas (gsettings-desktop-schemas) are not installed";
    struct Case {
        const char* name;
        std::optional<std::string> keyfile;
        bool schemas;
        bool lessMotion;
    };
    const std::vector<Case> cases = {
        {"animations off", "[org/gnome/desktop/interface]\nenable-animations=false\n", true, true},
        {"animations on", "[org/gnome/desktop/interface]\nenable-animations=true\n", true, false},
        {"never set: the schema's default, on", std::nullopt, true, false},
        {"no schema at all", "[org/gnome/desktop/interface]\nenable-animations=false\n", false, false},
    };
    for (const Case& c : cases) {
        const auto said = AskInChild(c.keyfile, c.schemas);
        ASSERT_TRUE(said) << c.name << ": the child did not end normally";
        EXPECT_EQ(*said, c.lessMotion) << c.name;
    }
}

// A child process that `Stop` ends (by its own id) and waits for.
struct Child {
    pid_t pid = -1;
    void Stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~Child() { Stop(); }
};

// Starts `argv` with DBUS_SESSION_BUS_ADDRESS=`bus`; its standard output goes to `out` (a pipe's
// writing end) when given.
Child Spawn(std::vector<std::string> argv, const std::string& bus, int out = -1) {
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        if (!bus.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        if (out >= 0) dup2(out, 1);
        std::vector<char*> args;
        for (auto& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

// The first line a child writes to the pipe's reading end `fd`; empty once it ends without one.
std::string FirstLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

TEST(DesktopMotion, TheSettingsPortalWinsOverGSettings) {
    for (const char* needed : {"/usr/bin/dbus-daemon", "/usr/bin/python3"})
        if (!std::filesystem::exists(needed)) GTEST_SKIP() << needed << " is not installed";
    const char* script = TURNSHARD_SOURCE_DIR "/tests/settingspanel/fake-portal.py";
    struct Case {
        const char* name;
        const char* portal;  // what the portal says of the animations
        const char* gsettings;
        bool lessMotion;
    };
    const std::vector<Case> cases = {
        {"portal off, GSettings on", "false", "true", true},
        {"portal on, GSettings off", "true", "false", false},
    };
    for (const Case& c : cases) {
        test::TempFolder home;
        // A private session bus: its address is the one line it prints.
        int address[2];
        ASSERT_EQ(pipe(address), 0);
        Child daemon = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                              "--address=unix:path=" + (home / "bus").string()},
                             {}, address[1]);
        close(address[1]);
        const std::string bus = FirstLine(address[0]);
        close(address[0]);
        ASSERT_FALSE(bus.empty()) << c.name << ": no session bus could be started";
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        Child portal = Spawn({"/usr/bin/python3", script, c.portal}, bus, ready[1]);
        close(ready[1]);
        const std::string said = FirstLine(ready[0]);
        close(ready[0]);
        if (said != "ready") GTEST_SKIP() << "the stand-in portal did not start (python3-gi missing?)";
        const std::string keyfile = std::string("[org/gnome/desktop/interface]\nenable-animations=") + c.gsettings + "\n";
        const auto asked = AskInChild(keyfile, true, bus);
        ASSERT_TRUE(asked) << c.name;
        EXPECT_EQ(*asked, c.lessMotion) << c.name;
        portal.Stop();
        daemon.Stop();
    }
}

}  // namespace
}  // namespace ts
