#pragma once
// The scene's sounds: the music and three effects, each on one audio source of its own, all made on
// this object when the component starts, right after it registers with SoundController. The music
// goes to the mixer group `mixerMusic` and loops; the effects go to `mixerEffects` and play once per
// request, a new request restarting the effect rather than overlapping it. Muting leaves every
// source running, so music that played in silence is heard again at the point it has reached.
//
// The scene must start this component before the game flow starts, or the start sound and the
// music of that run are never asked of it.
//
// The music breathes, by the music source's gain (its volume stays BackVolume): it fades in over
// BackFadeIn seconds when it starts to sound (also when its clip arrives late, the soundtrack being
// decoded a slice a frame or fetched after the first frame), and glides (over BackGlide seconds) down to BackDuck while the
// completion sound plays and down to BackCurtain for BackCurtainSeconds while a screen changes behind
// the curtain, then back up. At their defaults (no fade, levels 1) the music simply plays. Muting is
// not a level: it applies at once.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class AudioClip;
class AudioSource;

class SoundManager final : public Component {
public:
    // Designer settings. Mixer groups are named ("Music", "Effects"); empty: the source sends to none.
    std::string mixerMusic;
    std::string mixerEffects;
    std::shared_ptr<AudioClip> Back;  // the background music
    float BackVolume = 1;             // 0 to 1
    float BackDelay = 1;              // seconds between the music request and the music
    float BackFadeIn = 0;             // seconds of fade-in when the music starts; 0: at once
    float BackGlide = 0;              // seconds a level change of the music takes; 0: at once
    float BackDuck = 1;               // the music's level while the completion sound plays
    float BackCurtain = 1;            // the music's level while a screen changes
    float BackCurtainSeconds = 1;     // how long a screen change holds the music at that level
    std::shared_ptr<AudioClip> Click;
    float clickVolume = 1;
    std::shared_ptr<AudioClip> CompletePuzzle;
    float CompletePuzzleVolume = 1;
    std::shared_ptr<AudioClip> StartApp;
    float StartAppVolume = 1;
    std::shared_ptr<AudioClip> Close;  // the closeness cue's tone; none: the cue is silent
    float CloseVolume = 1;             // at full strength
    std::shared_ptr<AudioClip> Nudge;  // the wrong-way nudge; none: silent
    float NudgeVolume = 1;

    // Mutes every source when `enable` is false, unmutes them when it is true.
    void SetSoundEnable(bool enable);
    // The music from its beginning after BackDelay seconds, then looping until the scene ends.
    void PlayBack();
    // A screen is changing behind the curtain: the music dips to BackCurtain and comes back.
    void ChangeScreen();
    // The gain the music source has now (fade-in x the glided level).
    float BackGain() const;
    void PlayClick();
    void PlayStartApp();
    void PlayCompletePuzzle();
    // The closeness tone at `strength` (0 to 1) of CloseVolume.
    void PlayClose(float strength);
    void PlayNudge();

    // The four sources once started (music, click, start, completion); nullptr before.
    AudioSource* BackSource() const { return backSource; }
    AudioSource* ClickSource() const { return clickSource; }
    AudioSource* StartAppSource() const { return startAppSource; }
    AudioSource* CompletePuzzleSource() const { return completePuzzleSource; }
    // The cues' sources, only where the scene gave them a sound; nullptr otherwise.
    AudioSource* CloseSource() const { return closeSource; }
    AudioSource* NudgeSource() const { return nudgeSource; }

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "SoundManager"; }

protected:
    void Start() override;
    void Update() override;

private:
    AudioSource* AddNewAudioSource(const std::shared_ptr<AudioClip>& clip, float volume,
                                   std::string_view audioMixer);
    Routine DelayPlayBack();

    // The music's breath.
    bool backSounding = false;  // the music source played in the last frame
    float fadeIn = 1;           // 0 to 1 over BackFadeIn seconds from the music's start
    float level = 1;            // glides towards the duck and curtain levels
    float curtainLeft = 0;      // seconds the screen change still holds the music down

    // Components of this object: they live as long as it does.
    AudioSource* backSource = nullptr;
    AudioSource* clickSource = nullptr;
    AudioSource* startAppSource = nullptr;
    AudioSource* completePuzzleSource = nullptr;
    AudioSource* closeSource = nullptr;
    AudioSource* nudgeSource = nullptr;
};

}  // namespace ts
