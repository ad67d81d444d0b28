/*
 * Makes the audio sources in Start, then plays them on request and works out the music's gain
 * frame by frame. A request for the music starts a routine that waits, resets the fade and starts
 * the source. Update then moves the fade and the level, which a screen change or the completion
 * sound can pull down, and BackGain joins the two. Muting goes straight to the sources and touches
 * none of this state.
 */
#include "look/SoundManager.h"

#include <algorithm>

#include "look/SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace ts {

void SoundManager::Describe(Fields& fields) {
    fields.Field("mixerMusic", mixerMusic);
    fields.Field("mixerEffects", mixerEffects);
    fields.Field("Back", Back);
    fields.Field("BackVolume", BackVolume);
    fields.Field("BackDelay", BackDelay);
    fields.Field("BackFadeIn", BackFadeIn);
    fields.Field("BackGlide", BackGlide);
    fields.Field("BackDuck", BackDuck);
    fields.Field("BackCurtain", BackCurtain);
    fields.Field("BackCurtainSeconds", BackCurtainSeconds);
    fields.Field("Click", Click);
    fields.Field("clickVolume", clickVolume);
    fields.Field("CompletePuzzle", CompletePuzzle);
    fields.Field("CompletePuzzleVolume", CompletePuzzleVolume);
    fields.Field("StartApp", StartApp);
    fields.Field("StartAppVolume", StartAppVolume);
    fields.Field("Close", Close);
    fields.Field("CloseVolume", CloseVolume);
    fields.Field("Nudge", Nudge);
    fields.Field("NudgeVolume", NudgeVolume);
}

void SoundManager::Start() {
    SoundController::Shared().SetSoundManager(this);
    backSource = AddNewAudioSource(Back, BackVolume, mixerMusic);
    clickSource = AddNewAudioSource(Click, clickVolume, mixerEffects);
    startAppSource = AddNewAudioSource(StartApp, StartAppVolume, mixerEffects);
    completePuzzleSource = AddNewAudioSource(CompletePuzzle, CompletePuzzleVolume, mixerEffects);
    // The cues of the moment of play, only where the scene gives them a sound.
    if (Close) closeSource = AddNewAudioSource(Close, CloseVolume, mixerEffects);
    if (Nudge) nudgeSource = AddNewAudioSource(Nudge, NudgeVolume, mixerEffects);
    backSource->SetLoop(true);
}

AudioSource* SoundManager::AddNewAudioSource(const std::shared_ptr<AudioClip>& clip, float volume,
                                             std::string_view audioMixer) {
    auto& source = Object().AddComponent<AudioSource>();
    source.SetOutputGroup(AudioSystem::Shared().Group(audioMixer));
    source.SetPlayOnAwake(false);
    source.SetClip(clip);
    // The engine's sources have no reverb zones: the reverb-zone mix is 0 by nature.
    source.SetVolume(volume);
    // SetSoundEnable reaches only sources that already exist, so a new one has to take the current
    // setting here.
    source.SetMute(!SoundController::Shared().GetSoundEnable());
    return &source;
}

void SoundManager::SetSoundEnable(bool enable) {
    for (AudioSource* source : {backSource, clickSource, startAppSource, completePuzzleSource, closeSource, nudgeSource})
        if (source) source->SetMute(!enable);
}

void SoundManager::PlayBack() {
    StartRoutine(DelayPlayBack());
}

Routine SoundManager::DelayPlayBack() {
    co_await Seconds(BackDelay);
    if (!backSource) co_return;
    fadeIn = BackFadeIn > 0 ? 0.0f : 1.0f;
    // Set before Play, so that the music does not begin at the gain left over from earlier.
    backSource->SetGain(BackGain());
    backSource->Play();
    // If the source already plays, Update must not take this for a late start and reset the fade;
    // if it does not yet, the false kept here lets Update restart the fade when sound arrives.
    backSounding = backSource->IsPlaying();
}

void SoundManager::ChangeScreen() {
    // The longer time wins, so overlapping changes do not add up: with 0.4 s left and
    // BackCurtainSeconds 1, the hold becomes 1 s, not 1.4 s.
    curtainLeft = std::max(curtainLeft, BackCurtainSeconds);
}

float SoundManager::BackGain() const {
    return fadeIn * fadeIn * level;  // the square sounds even: a plain line seems to jump at first
}

void SoundManager::Update() {
    if (!backSource) return;
    const float dt = Time().deltaTime;
    if (!(dt > 0)) return;
    const bool sounding = backSource->IsPlaying();
    if (sounding && !backSounding) fadeIn = BackFadeIn > 0 ? 0.0f : 1.0f;  // it arrived just now
    backSounding = sounding;
    if (sounding && fadeIn < 1) fadeIn = BackFadeIn > 0 ? std::min(1.0f, fadeIn + dt / BackFadeIn) : 1.0f;
    curtainLeft = std::max(0.0f, curtainLeft - dt);
    // The lowest level asked for wins and they are not multiplied: a duck of 0.5 and a curtain of
    // 0.3 together give 0.3.
    float target = 1;
    if (completePuzzleSource && completePuzzleSource->IsPlaying()) target = std::min(target, BackDuck);
    if (curtainLeft > 0) target = std::min(target, BackCurtain);
    target = std::clamp(target, 0.0f, 1.0f);
    if (BackGlide > 0) {
        // BackGlide is the time for the whole way between 0 and 1: at 2 s, a frame of 0.1 s moves
        // the level by 0.05, so going from 1 to 0.5 takes 1 s. The min and max below stop it at
        // the target.
        const float step = dt / BackGlide;
        level = level < target ? std::min(target, level + step) : std::max(target, level - step);
    } else {
        level = target;
    }
    backSource->SetGain(BackGain());
}

void SoundManager::PlayClick() {
    if (clickSource) clickSource->Play();
}
void SoundManager::PlayStartApp() {
    if (startAppSource) startAppSource->Play();
}
void SoundManager::PlayCompletePuzzle() {
    if (completePuzzleSource) completePuzzleSource->Play();
}
void SoundManager::PlayClose(float strength) {
    if (!closeSource) return;
    // Worked out from CloseVolume each time, so repeated cues do not fade away: 0.8 at strength
    // 0.5 gives 0.4.
    closeSource->SetVolume(CloseVolume * std::clamp(strength, 0.0f, 1.0f));
    closeSource->Play();
}
void SoundManager::PlayNudge() {
    if (nudgeSource) nudgeSource->Play();
}

}  // namespace ts
