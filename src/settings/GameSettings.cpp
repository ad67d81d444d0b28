/*
 * Turns entries of the protected store into a checked GameSettings value and writes back what has
 * changed. Load passes each key through Ranged, which puts the default in place of a missing or
 * out-of-range number. Store loads again and compares field by field, so no copy of the stored
 * state is kept here that could grow stale. NextVolume and NextTurning walk the step tables for
 * the panel.
 */
#include "settings/GameSettings.h"

#include <iterator>

#include "save/SPlayerPrefs.h"

namespace ts {

namespace {

int Ranged(std::string_view key, int low, int high, int fallback) {
    const int value = SPlayerPrefs::GetInt(key, fallback);
    return value < low || value > high ? fallback : value;
}

void StoreIfChanged(std::string_view key, int value, int stored) {
    if (value != stored) SPlayerPrefs::SetInt(key, value);
}

// Finds the first step above `percent` and wraps to the lowest when there is none: for volumes 75
// gives 100, and 100 gives 0. A value between steps, such as 60, goes up to 75. The table must be
// in ascending order.
template <std::size_t N>
int NextStep(const int (&steps)[N], int percent) {
    for (const int step : steps)
        if (step > percent) return step;
    return steps[0];
}

}  // namespace

GameSettings GameSettings::Load() {
    GameSettings settings;
    settings.musicPercent = Ranged(SettingsKeys::Music, 0, 100, 100);
    settings.effectsPercent = Ranged(SettingsKeys::Effects, 0, 100, 100);
    settings.turningPercent = Ranged(SettingsKeys::Turning, 50, 200, 100);
    settings.relaxedSnap = Ranged(SettingsKeys::Relaxed, 0, 1, 0) == 1;
    settings.cue = Ranged(SettingsKeys::Cue, 0, 1, 1) == 1;
    // The range is checked before the cast, so a number without an enumerator never becomes a
    // MotionChoice.
    settings.motion = static_cast<MotionChoice>(Ranged(SettingsKeys::Motion, 0, 2, 0));
    settings.language = static_cast<LanguageChoice>(Ranged(SettingsKeys::Language, 0, 2, 0));
    return settings;
}

void GameSettings::Store() const {
    const GameSettings stored = Load();
    StoreIfChanged(SettingsKeys::Music, musicPercent, stored.musicPercent);
    StoreIfChanged(SettingsKeys::Effects, effectsPercent, stored.effectsPercent);
    StoreIfChanged(SettingsKeys::Turning, turningPercent, stored.turningPercent);
    StoreIfChanged(SettingsKeys::Relaxed, relaxedSnap, stored.relaxedSnap);
    StoreIfChanged(SettingsKeys::Cue, cue, stored.cue);
    StoreIfChanged(SettingsKeys::Motion, static_cast<int>(motion), static_cast<int>(stored.motion));
    StoreIfChanged(SettingsKeys::Language, static_cast<int>(language), static_cast<int>(stored.language));
}

void GameSettings::Forget() {
    for (const std::string_view key : {SettingsKeys::Music, SettingsKeys::Effects, SettingsKeys::Turning,
                                       SettingsKeys::Relaxed, SettingsKeys::Cue, SettingsKeys::Motion,
                                       SettingsKeys::Language})
        SPlayerPrefs::DeleteKey(key);
}

int GameSettings::NextVolume(int percent) {
    return NextStep(kVolumeSteps, percent);
}

int GameSettings::NextTurning(int percent) {
    return NextStep(kTurningSteps, percent);
}

}  // namespace ts
