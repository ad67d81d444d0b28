/*
 * Keeps a component's sound settings apart from the voice that carries them out, so the voice can
 * be thrown away and rebuilt when the game's device changes. Setters store their value and pass it
 * to the voice if there is one; Rebind makes the voice and Apply fills it from the stored values.
 * Two waiting flags remember a play request that came before the device or the clip was there, and
 * Update, run each frame, fulfils it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerGroup.h"
#include "platform/audio/Voice.h"
#include "platform/core/Fields.h"

namespace ts {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::Describe(Fields& f) {
    f.Field("clip", clip_);
    f.Field("volume", volume_);
    f.Field("mute", mute_);
    f.Field("loop", loop_);
    f.Field("playOnAwake", playOnAwake_);
    f.Field("outputAudioMixerGroup", groupName_);
}

void AudioSource::Awake() { Rebind(); }

void AudioSource::Rebind() {
    AudioSystem& audio = AudioSystem::Shared();
    // Cheap when nothing changed, which lets Update and Play call this freely.
    if (voice_ && generation_ == audio.Generation()) return;
    const bool fresh = voice_ != nullptr;
    voice_.reset();
    if (fresh) {
        // Clips and groups belong to the device that made them: take them again from the new one.
        if (clip_ && !clip_->assetPath.empty())
            if (auto again = audio.LoadClip(clip_->assetPath)) clip_ = std::move(again);
        group_ = nullptr;  // the old group went with its device; its name is kept
    }
    if (!group_ && !groupName_.empty()) group_ = audio.Group(groupName_);
    voice_ = std::make_unique<Voice>(audio.Device());
    generation_ = audio.Generation();
    Apply();
    // Play calls Rebind again; that call returns at once because generation_ was brought up to
    // date above. On a first binding fresh is false, so nothing is started here.
    if (fresh && waitingForDevice_ && IsActiveAndEnabled()) Play();
}

void AudioSource::Update() {
    Rebind();
    if (!clip_ || !clip_->Pending()) return;
    auto ready = AudioSystem::Shared().Ready(*clip_);
    if (!ready) return;
    clip_ = std::move(ready);
    Apply();
    if (waitingForClip_ && IsActiveAndEnabled()) Play();
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::Apply() {
    if (!voice_) return;
    if (voice_->Clip() != clip_) voice_->SetClip(clip_);
    voice_->SetGroup(group_);
    voice_->SetVolume(volume_);
    voice_->SetGain(gain_);
    voice_->SetMute(mute_);
    voice_->SetLoop(loop_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    Apply();
}
void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    Apply();
}
void AudioSource::SetGain(float gain) {
    gain_ = gain;
    if (voice_) voice_->SetGain(gain_);
}
void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    Apply();
}
void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    Apply();
}
void AudioSource::SetOutputGroup(MixerGroup* group) {
    group_ = group;
    // The name outlives the pointer: Rebind uses it to find the group on the next device.
    groupName_ = group ? group->Name() : std::string();
    Apply();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    Rebind();
    // Both flags are worked out anew on each call, so a play that finds device and clip ready
    // clears an older wait.
    waitingForDevice_ = AudioSystem::Shared().Device().Output() == AudioOutput::None;
    waitingForClip_ = clip_ && clip_->Pending();
    voice_->Play();
}
// Clearing the flags cancels a play still waiting, so a device or clip that turns up later does
// not start a source that was stopped or disabled.
void AudioSource::Stop() {
    waitingForDevice_ = false;
    waitingForClip_ = false;
    if (voice_) voice_->Stop();
}
bool AudioSource::IsPlaying() const { return voice_ && voice_->IsPlaying(); }
float AudioSource::Time() const { return voice_ ? voice_->Time() : 0.0f; }

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { voice_.reset(); }

}  // namespace ts
