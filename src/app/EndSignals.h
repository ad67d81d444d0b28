#pragma once
// The signals that ask a program to end (SIGTERM from a shutdown or `kill`, SIGHUP from a logout or a
// closed terminal, SIGINT from Ctrl+C) end the game's run as a close of its window does: the run loop
// sees the request at its next frame, and the scene's shutdown sends its focus-lost and pause notices,
// which save the game. The first such signal asks; a second one, while the game is still ending,
// ends it at once, as it would have without the game.
//
//   InstallEndSignals();                 // in main, before the window (SDL then leaves them alone)
//   while (!loop.Finished()) ...;        // FrameLoop::Finished asks EndRequested()
namespace ts {

void InstallEndSignals();

// True once one of the signals has come since InstallEndSignals (or the last ForgetEndRequest).
bool EndRequested();

// Forgets a request (for tests that raise the signals themselves).
void ForgetEndRequest();

}  // namespace ts
