// turnshard: the game. See app/App.h for what the command line does.
#include <signal.h>

#include <iostream>
#include <variant>

#include "app/App.h"
#include "app/AppOptions.h"
#include "app/EndSignals.h"

int main(int argc, char** argv) {
    // Under a file-size limit a write beyond it fails, and is said, instead of killing the game.
    signal(SIGXFSZ, SIG_IGN);
    // A connection whose other end has gone (the X server dropping the window's client) fails its
    // write, and the window ends the game as a close does, instead of the signal killing it unsaved.
    signal(SIGPIPE, SIG_IGN);
    // SIGTERM, SIGHUP and SIGINT end the run as a close does, saved; caught before SDL starts, which
    // then leaves them to the game.
    ts::InstallEndSignals();
    auto parsed = ts::ParseAppOptions(argc, argv);
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        std::cerr << "turnshard: " << *message << " (see turnshard --help)\n";
        return 2;
    }
    return ts::RunApp(std::get<ts::AppOptions>(parsed), std::cout, std::cerr);
}
