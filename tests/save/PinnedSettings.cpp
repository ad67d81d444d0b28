// Every test in this program enciphers with the values below, set before main and therefore before the
// first use of SPlayerPrefs, so the pinned stored forms hold whatever a build chose as its defaults.
// They are the documented build defaults (docs/saved-game.md).
#include "save/PinnedSettings.h"

#include <cstdlib>

namespace {

const bool kPinned = [] {
    setenv("TURNSHARD_PREFS_SECRET", ts::test::kSecret, 1);
    setenv("TURNSHARD_PREFS_KEY", ts::test::kKeyHex, 1);
    setenv("TURNSHARD_PREFS_IV", ts::test::kIvHex, 1);
    return true;
}();

}  // namespace
