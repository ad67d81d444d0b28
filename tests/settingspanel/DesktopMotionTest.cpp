// The desktop's wish for less motion as GSettings says it, each case in a child process of its own (GLib
// keeps its settings backend for the life of a process): the animations setting read from a keyfile
// backend, and a desktop without the schema, which must read as "no" rather than end the program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/DesktopMotion.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

// Whether DesktopAsksLessMotion says yes in a child whose GSettings keep `keyfile` (none: no file),
// with the system's schemas or, when `schemas` is false, none at all. Empty when the child failed.
std::optional<bool> AskInChild(const std::optional<std::string>& keyfile, bool schemas) {
    test::TempFolder home;
    const auto config = home / "config";
    std::filesystem::create_directories(config / "glib-2.0" / "settings");
    if (keyfile) std::ofstream(config / "glib-2.0" / "settings" / "keyfile") << *keyfile;
    const pid_t pid = fork();
    if (pid == 0) {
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

}  // namespace
}  // namespace ts
