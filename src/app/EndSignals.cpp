#include "app/EndSignals.h"

#include <signal.h>

namespace ts {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

volatile sig_atomic_t endRequested = 0;

void OnEndSignal(int signalNumber) {
    endRequested = 1;
    // The next one is not caught: a game stuck while ending can still be ended.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signalNumber, &plain, nullptr);
}

}  // namespace

void InstallEndSignals() {
    struct sigaction caught {};
    caught.sa_handler = OnEndSignal;
    sigemptyset(&caught.sa_mask);
    // Reads and writes go on where the signal found them; a wait for the window's next event (poll,
    // never restarted) is cut short, and the frame that ends the run comes at once.
    caught.sa_flags = SA_RESTART;
    for (const int signalNumber : kEndSignals) {
        struct sigaction before {};
        sigaction(signalNumber, nullptr, &before);
        // A signal its starter ignored (nohup's SIGHUP) stays ignored.
        if (before.sa_handler == SIG_IGN) continue;
        sigaction(signalNumber, &caught, nullptr);
    }
}

bool EndRequested() {
    return endRequested != 0;
}

void ForgetEndRequest() {
    endRequested = 0;
}

}  // namespace ts
