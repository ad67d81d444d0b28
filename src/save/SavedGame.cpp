#include "save/SavedGame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Shared.h"
#include "platform/store/PreferencePlatform.h"
#include "save/SPlayerPrefs.h"

namespace ts {

std::string SaveKeys::Puzzle(std::int32_t puzzle) {
    std::string key(PuzzlePrefix);
    key += std::to_string(puzzle);
    return key;
}

SavedGame& SavedGame::Shared() {
    return Singletons::Get<SavedGame>();
}

void SavedGame::LoadGame(std::int32_t countItems) {
    // Replaces rather than appends: a second load must not shift puzzle numbers onto new indices, where
    // SaveGame would then mark puzzles solved that never were.
    completePuzzle.clear();
    if (countItems > 0) completePuzzle.reserve(static_cast<std::size_t>(countItems));
    for (std::int32_t n = 0; n < countItems; ++n) {
        completePuzzle.push_back(SPlayerPrefs::GetInt(SaveKeys::Puzzle(n), 0) == 1);
    }
    storedPuzzle = completePuzzle;
    storedRevision = PreferencePlatform::Revision();
    ToCountCompletePuzzle();
}

void SavedGame::SaveGame() {
    // Only what the store does not hold yet: every key costs a pass through the cipher, and the game
    // saves each time it loses focus and as it ends. Once the store may have changed since it was last
    // read or written here, every solved puzzle is written again.
    const bool known =
        storedRevision == PreferencePlatform::Revision() && storedPuzzle.size() == completePuzzle.size();
    bool due = false;
    for (std::size_t n = 0; n < completePuzzle.size() && !due; ++n)
        due = completePuzzle[n] && !(known && storedPuzzle[n]);
    if (!due) return;
    // One transaction: one wait for a lock held elsewhere, not one per puzzle, and all or nothing.
    const bool lasted = PreferencePlatform::Store().WriteTogether([this, known] {
        for (std::size_t n = 0; n < completePuzzle.size(); ++n) {
            if (completePuzzle[n] && !(known && storedPuzzle[n]))
                SPlayerPrefs::SetInt(SaveKeys::Puzzle(static_cast<std::int32_t>(n)), 1);
        }
        return true;
    });
    if (lasted) {
        storedPuzzle = completePuzzle;
        storedRevision = PreferencePlatform::Revision();
    } else {
        storedRevision = 0;  // unknown now: the next save writes everything
        storedPuzzle.clear();
    }
}

bool SavedGame::GetCompletePuzzle(std::int32_t puzzle) const {
    // The sign is tested first because a negative number cast to size_t would become a large
    // positive one.
    if (puzzle < 0 || static_cast<std::size_t>(puzzle) >= completePuzzle.size()) return false;
    return completePuzzle[static_cast<std::size_t>(puzzle)];
}

void SavedGame::SetCompletePuzzle(std::int32_t puzzle) {
    if (puzzle < 0 || static_cast<std::size_t>(puzzle) >= completePuzzle.size()) return;
    completePuzzle[static_cast<std::size_t>(puzzle)] = true;
    ToCountCompletePuzzle();
}

void SavedGame::ToCountCompletePuzzle() {
    countCompletePuzzle =
        static_cast<std::int32_t>(std::count(completePuzzle.begin(), completePuzzle.end(), true));
}

bool SavedGame::GetTutorial() const {
    // A read through the cipher costs microseconds, and a turn of the body asks on every finger move.
    const std::uint64_t revision = PreferencePlatform::Revision();
    if (!tutorial || tutorialRevision != revision) {
        tutorial = SPlayerPrefs::GetInt(SaveKeys::Tutorial, 0) == 0;
        tutorialRevision = revision;
    }
    return *tutorial;
}

void SavedGame::SetTutorial() {
    SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
}

std::int32_t SavedGame::GetStyle() const {
    return SPlayerPrefs::GetInt(SaveKeys::Style, 0) != 0 ? 1 : 0;
}

void SavedGame::SetStyle() {
    // Any non-zero value counts as night, so a stored 5 switches to 0, not to 1.
    SPlayerPrefs::SetInt(SaveKeys::Style, SPlayerPrefs::GetInt(SaveKeys::Style, 0) == 0 ? 1 : 0);
}

float SavedGame::GetScrollViewPosY() const {
    return static_cast<float>(SPlayerPrefs::GetInt(SaveKeys::ScrollViewPosY, 0));
}

void SavedGame::SaveScrollViewPos(float scrollViewPosY) {
    // A float-to-int conversion outside the int's range is undefined; keep to the ends instead.
    constexpr float kLow = -2147483648.0f;  // exactly representable
    // The largest int, 2147483647, has no exact float; the nearest is this value, hence the >=
    // test below.
    constexpr float kHigh = 2147483648.0f;  // first float above the range
    std::int32_t whole = 0;
    // NaN compares false with both limits, so without this branch it would reach the undefined
    // cast.
    if (std::isnan(scrollViewPosY)) {
        whole = 0;
    } else if (scrollViewPosY <= kLow) {
        whole = std::numeric_limits<std::int32_t>::min();
    } else if (scrollViewPosY >= kHigh) {
        whole = std::numeric_limits<std::int32_t>::max();
    } else {
        whole = static_cast<std::int32_t>(std::trunc(scrollViewPosY));
    }
    SPlayerPrefs::SetInt(SaveKeys::ScrollViewPosY, whole);
}

}  // namespace ts
