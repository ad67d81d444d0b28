// The game's window on an X server of the test's own (Xvfb, started here and ended here): it shows the
// game's icon, and when the server drops the game's connection from outside (XKillClient, what xkill
// and `xdotool windowkill` do) the game ends as a close does: exit 0, nothing said, progress saved.
#include <gtest/gtest.h>
#include <poll.h>
// After gtest: Xlib's macros (None, Bool, Status) would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/ChildProgram.h"
#include "platform/assets/PictureDecoder.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Xvfb on the first free display number, which it writes to a pipe (-displayfd) once it listens.
class XvfbServer {
public:
    XvfbServer() {
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        const std::vector<std::string> arguments{"Xvfb",      "-displayfd", std::to_string(pipe[1]),
                                                 "-screen",   "0",          "1280x1024x24",
                                                 "-nolisten", "tcp"};
        server_ = std::make_unique<test::ChildProgram>(
            arguments, test::EnvironmentWith({}), fs::temp_directory_path(), "/dev/null", log_ / "xvfb.txt");
        close(pipe[1]);
        std::string number;
        pollfd ready{.fd = pipe[0], .events = POLLIN, .revents = 0};
        char c = 0;
        while (server_->Started() && poll(&ready, 1, 10000) > 0 && read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipe[0]);
        if (!number.empty()) display_ = ":" + number;
    }

    // Empty when no server could be started.
    const std::string& Display() const { return display_; }
    std::string Log() const { return test::ReadWhole(log_ / "xvfb.txt"); }

private:
    test::TempFolder log_;
    std::unique_ptr<test::ChildProgram> server_;  // killed and reaped when the server goes
    std::string display_;
};

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (server->Display().empty())
            GTEST_SKIP() << "no Xvfb here (scripts/setup installs xvfb): " << server->Log();
        x = XOpenDisplay(server->Display().c_str());
        ASSERT_NE(x, nullptr) << server->Display();
    }
    void TearDown() override {
        if (x) XCloseDisplay(x);
    }

    void Prefs(const std::vector<std::string>& arguments, int expected = 0) {
        std::vector<std::string> command{TURNSHARD_PREFS_TOOL, "--data", (folder / "data").string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        test::ChildProgram tool(command, test::EnvironmentWith({}), folder.Path(), folder / "prefs.txt",
                                folder / "prefs-err.txt");
        EXPECT_EQ(tool.Wait(30s), expected) << test::ReadWhole(folder / "prefs-err.txt");
    }

    // The game on the test's server, stepping 1/60 s a frame; it writes a scene dump at 1 s of game
    // time, which tells the test that its frames are running. `headless`: without a window, its
    // frames flat out (and a quit time far enough for any test to end it first).
    std::unique_ptr<test::ChildProgram> StartGame(bool headless = false) {
        std::vector<std::string> arguments{TURNSHARD_PROGRAM, "--data",    (folder / "data").string(),
                                           "--fixed-dt",      "0.0166667", "--dump-scene",
                                           "1:" + Dump(),     "--quit-at", headless ? "86400" : "60"};
        if (headless) arguments.push_back("--headless");
        // Mesa's driver leaks a few blocks per context (see scripts/test): no leak check for the game.
        return std::make_unique<test::ChildProgram>(
            arguments,
            test::EnvironmentWith({{"DISPLAY", server->Display()},
                                   {"SDL_VIDEODRIVER", ""},
                                   {"WAYLAND_DISPLAY", ""},
                                   {"SDL_AUDIODRIVER", "dummy"},
                                   {"ASAN_OPTIONS", "detect_leaks=0"}}),
            folder.Path(), folder / "out.txt", folder / "err.txt");
    }
    std::string Dump() const { return (folder / "dump.json").string(); }
    std::string Err() const { return test::ReadWhole(folder / "err.txt"); }

    // The game's top-level window, once it is there and the game has run a second of frames; 0 when
    // that does not happen within a minute or the game ends first.
    Window GameWindow(test::ChildProgram& game) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline && !game.Wait(0ms)) {
            if (fs::exists(Dump())) {
                Window root = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                Window found = 0;
                if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
                    for (unsigned i = 0; i < count && !found; ++i) {
                        char* name = nullptr;
                        if (XFetchName(x, children[i], &name) && name && std::string(name) == "Turnshard")
                            found = children[i];
                        if (name) XFree(name);
                    }
                    if (children) XFree(children);
                }
                if (found) return found;
            }
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    }

    // One server for the suite, started with its first test (not when the program merely lists them).
    static void SetUpTestSuite() { server = new XvfbServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    static XvfbServer* server;
    Display* x = nullptr;
    test::TempFolder folder;
};

XvfbServer* DesktopWindow::server = nullptr;

TEST_F(DesktopWindow, ShowsTheGamesIcon) {
    auto game = StartGame();
    ASSERT_TRUE(game->Started());
    const Window window = GameWindow(*game);
    ASSERT_NE(window, 0u) << Err();

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, LONG_MAX, False,
                                 XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr) << "no icon on the window";
    std::vector<std::uint32_t> icon;  // width, height, then ARGB pixels; Xlib hands 32-bit items as longs
    for (unsigned long i = 0; i < count; ++i) icon.push_back(static_cast<std::uint32_t>(((long*)data)[i]));
    XFree(data);

    const auto expected = DecodePictureFile(fs::path(TURNSHARD_SOURCE_DIR) / "assets/UI/AppIcon.png");
    ASSERT_TRUE(expected);
    ASSERT_EQ(icon.size(), 2u + static_cast<std::size_t>(expected->width) * expected->height);
    EXPECT_EQ(icon[0], 256u);
    EXPECT_EQ(icon[1], 256u);
    int differing = 0;
    for (std::size_t i = 0; i + 2 < icon.size(); ++i) {
        const std::uint8_t* p = &expected->rgba[i * 4];
        const std::uint32_t argb =
            std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        differing += icon[i + 2] != argb;
    }
    EXPECT_EQ(differing, 0) << "pixels of the window's icon that are not assets/UI/AppIcon.png's";

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(x, window, &hint));
    EXPECT_STREQ(hint.res_class, "turnshard") << "the desktop entry's StartupWMClass";
    XFree(hint.res_name);
    XFree(hint.res_class);
}

// The two ways a window is closed from outside: the close button (the window manager's WM_DELETE_WINDOW
// message), and the client killed (xkill, `xdotool windowkill`: the server drops the connection).
// Both end the game the same way.
enum class Closing { CloseButton, ClientKilled };

TEST_F(DesktopWindow, ClosedFromOutsideItEndsAsACloseAndKeepsTheProgress) {
    for (const Closing closing : {Closing::CloseButton, Closing::ClientKilled}) {
        const char* how = closing == Closing::CloseButton ? "close button" : "client killed";
        Prefs({"delete-all"});
        Prefs({"set", "Tutorial", "1"});  // the menu, whose scroll position is saved when the game ends
        Prefs({"has", "ScrollViewPosY"}, 1);
        auto game = StartGame();
        ASSERT_TRUE(game->Started());
        const Window window = GameWindow(*game);
        ASSERT_NE(window, 0u) << how << ": " << Err();
        fs::remove(Dump());

        if (closing == Closing::CloseButton) {
            XEvent close{};
            close.xclient.type = ClientMessage;
            close.xclient.window = window;
            close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
            close.xclient.format = 32;
            close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
            close.xclient.data.l[1] = CurrentTime;
            XSendEvent(x, window, False, NoEventMask, &close);
        } else {
            XKillClient(x, window);
        }
        XSync(x, False);
        // A close takes a frame or two; a game left spinning on its broken connection (a swap begun
        // after XCB, but not Xlib, knew of the loss) took 12 s once in some twenty runs.
        const auto code = game->Wait(10s);
        ASSERT_TRUE(code) << how << ": the game went on after its window was gone";
        EXPECT_EQ(*code, 0) << how << ": " << Err();
        EXPECT_EQ(Err(), "") << how << ": nothing said, no X error";
        Prefs({"has", "ScrollViewPosY"});
    }
}

// A logout (SIGHUP), a shutdown or `kill` (SIGTERM) and Ctrl+C (SIGINT) end the game as a close does,
// in a window and without one: the focus-lost and pause notices first (the menu saves its scroll
// position on them), then exit 0 with nothing said. SIGHUP in a window and SIGTERM or SIGHUP headless
// used to kill the game unsaved (129, 143).
TEST_F(DesktopWindow, EndingSignalsEndTheRunAsACloseDoes) {
    for (const bool headless : {false, true}) {
        for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
            const std::string how = std::string(headless ? "headless, " : "window, ") + strsignal(signalNumber);
            Prefs({"delete-all"});
            Prefs({"set", "Tutorial", "1"});
            Prefs({"has", "ScrollViewPosY"}, 1);
            auto game = StartGame(headless);
            ASSERT_TRUE(game->Started());
            if (headless) {
                const auto deadline = std::chrono::steady_clock::now() + 60s;
                while (!fs::exists(Dump()) && std::chrono::steady_clock::now() < deadline && !game->Wait(0ms))
                    std::this_thread::sleep_for(20ms);
                ASSERT_TRUE(fs::exists(Dump())) << how << ": " << Err();
            } else {
                ASSERT_NE(GameWindow(*game), 0u) << how << ": " << Err();
            }
            fs::remove(Dump());
            kill(game->Pid(), signalNumber);
            const auto code = game->Wait(10s);
            ASSERT_TRUE(code) << how << ": the game went on after the signal";
            EXPECT_EQ(*code, 0) << how << ": " << Err();
            EXPECT_EQ(Err(), "") << how;
            Prefs({"has", "ScrollViewPosY"});
        }
    }
}

}  // namespace
}  // namespace ts
