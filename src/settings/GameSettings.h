#pragma once
// The player's settings of the settings panel: the two volumes, the turning sensitivity, the relaxed
// snap, the closeness cue, reduced motion and the language. Each lives in the protected store under a
// name of its own ("Settings" + what it is), and a missing or unreadable entry, or one out of its range,
// reads as its default; the defaults are the game as it plays without any of them.
#include <cstdint>
#include <string_view>

namespace ts {

struct SettingsKeys {
    static constexpr std::string_view Music = "SettingsMusic";        // percent 0 .. 100 (default 100)
    static constexpr std::string_view Effects = "SettingsEffects";    // percent 0 .. 100 (default 100)
    static constexpr std::string_view Turning = "SettingsTurning";    // percent 50 .. 200 (default 100)
    static constexpr std::string_view Relaxed = "SettingsRelaxedSnap"; // 1 on (default 0)
    static constexpr std::string_view Cue = "SettingsCue";            // 0 off (default 1)
    static constexpr std::string_view Motion = "SettingsMotion";      // 0 system, 1 calm, 2 full (default 0)
    static constexpr std::string_view Language = "SettingsLanguage";  // 0 system, 1 English, 2 Russian (default 0)
};

enum class MotionChoice : std::uint8_t { System = 0, Calm = 1, Full = 2 };
enum class LanguageChoice : std::uint8_t { System = 0, English = 1, Russian = 2 };

struct GameSettings {
    // The snap of the usual play and the relaxed one, degrees from the solution.
    static constexpr float kUsualSnapDegrees = 3;
    static constexpr float kRelaxedSnapDegrees = 8;

    int musicPercent = 100;
    int effectsPercent = 100;
    int turningPercent = 100;
    bool relaxedSnap = false;
    bool cue = true;
    MotionChoice motion = MotionChoice::System;
    LanguageChoice language = LanguageChoice::System;

    friend bool operator==(const GameSettings&, const GameSettings&) = default;

    // The stored settings, each checked against its range.
    static GameSettings Load();
    // Writes every setting that differs from its stored value; one left at its default and never
    // stored stays unstored.
    void Store() const;
    // Deletes every stored setting: the defaults again.
    static void Forget();

    // What the game asks of them.
    float MusicVolume() const { return static_cast<float>(musicPercent) / 100.0f; }
    float EffectsVolume() const { return static_cast<float>(effectsPercent) / 100.0f; }
    float TurningScale() const { return static_cast<float>(turningPercent) / 100.0f; }
    float SnapDegrees() const { return relaxedSnap ? kRelaxedSnapDegrees : kUsualSnapDegrees; }
    // Whether motion is calmed, given what the system says (true: it asks for less motion).
    bool CalmMotion(bool systemAsksCalm) const {
        return motion == MotionChoice::Calm || (motion == MotionChoice::System && systemAsksCalm);
    }

    // The steps the panel offers for each percentage, in order; a press goes to the next one.
    static constexpr int kVolumeSteps[] = {0, 25, 50, 75, 100};
    static constexpr int kTurningSteps[] = {50, 75, 100, 125, 150, 200};
    static int NextVolume(int percent);
    static int NextTurning(int percent);
};

}  // namespace ts
