#pragma once
// The program below main(): options in, exit code out.
//
// - --help: the usage, exit 0.
// - --headless without --quit-at or --replay: loads the saved game from the preference store of
//   --data and prints it (solved puzzles, tutorial, style; one line each), exit 0.
// - otherwise: loads the scene and runs it, with a window (or, headless, without one; headless
//   screenshots draw in an offscreen window) until the window closes, the game quits, the quit
//   time passes or the replay has played out; then the scene shuts down as a phone would close
//   the app (focus-lost and pause notices first).
// Exit codes: 0 done; 1 the run could not be carried out (no window, a file could not be
// written, the time of a screenshot or a scene dump never came); 2 a fault in the command line, a
// scene file or a replay file. Every message is one line on `err`, starting "turnshard: ".
#include <iosfwd>

#include "app/AppOptions.h"
#include "app/StoreFailureNotice.h"

namespace ts {

// How many puzzles the saved game holds entries for: the menu's designer count.
inline constexpr int kPuzzleCount = 60;

int RunApp(const AppOptions& options, std::ostream& out, std::ostream& err);

class DesktopLoop;
struct ReplayScreen;

// The screen density the run tells the scene, dots per inch (0: none known, which the swipe input
// counts as 200): --dpi; else, playing a replay, the density it was recorded at (0 for a replay that
// does not say); else the display's under a window (`desktop`, null headless), 0 offscreen.
float ScreenDensity(const AppOptions& options, const ReplayScreen& replay, const DesktopLoop* desktop);

}  // namespace ts
