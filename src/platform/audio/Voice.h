#pragma once
// One voice: plays one clip at a time on its own reserved mixer channel.
//
// The source's state is its own: Play() starts the clip from its beginning (again, if it already
// sounds: one source never overlaps itself), the position runs on with AudioDevice::Update, a looping
// source wraps, a non-looping one stops at the clip's end. Muting sets the heard volume to 0 and
// nothing else: a muted source keeps playing and its position keeps running, so unmuting makes it
// heard again at the point it has reached.
//
// Heard volume = Volume() x Gain() x the group's volume, or 0 while muted.
//
// A source made without a device, or whose device is gone, never plays. Sources are neither copied nor
// moved (their device refers to them); own them through std::unique_ptr where they must move.
#include <memory>

namespace ts {

class AudioClip;
class AudioDevice;
class MixerGroup;

class Voice {
public:
    Voice() = default;  // attached to nothing: never plays
    explicit Voice(AudioDevice& device);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Changing the clip stops the source. Null means nothing to play.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return clip; }

    // The group this source sends to; null sends to no group (a factor of 1). The group must belong to
    // this source's device.
    void SetGroup(MixerGroup* group);
    MixerGroup* Group() const { return group; }

    // 0 to 1; clamped, not-a-number is 0.
    void SetVolume(float volume);
    float Volume() const { return volume; }

    void SetMute(bool mute);
    bool Mute() const { return mute; }

    // A second factor beside the volume, 1 by default, for levels the game moves by itself (fades,
    // ducking) while the volume stays the designer's; 0 to 1, clamped, not-a-number is 0.
    void SetGain(float gain);
    float Gain() const { return gain; }

    // May change while playing: the running play then continues with the new setting.
    void SetLoop(bool loop);
    bool Loop() const { return loop; }

    // Whether the owner should call Play() when it wakes. Off by default; the source itself never
    // starts on its own.
    void SetPlayOnWake(bool playOnWake) { this->playOnWake = playOnWake; }
    bool PlayOnWake() const { return playOnWake; }

    // Starts the clip from its beginning. Without a clip (or device) nothing happens.
    void Play();
    // Stops and rewinds to the beginning.
    void Stop();
    bool IsPlaying() const { return playing; }
    // Position in the clip in seconds; 0 while stopped.
    float Time() const { return time; }

    // The volume the mixer is given: Volume() x group volume, 0 while muted.
    float HeardVolume() const;
    // The reserved mixer channel, or -1 without a mixer. For diagnostics and tests.
    int Channel() const { return channel; }

private:
    friend class AudioDevice;
    void Advance(float seconds);
    void ApplyVolume();
    void StartChannel();
    void Detach();  // the device is going: stop and forget it

    AudioDevice* device = nullptr;
    int channel = -1;
    std::shared_ptr<AudioClip> clip;
    MixerGroup* group = nullptr;
    float volume = 1;
    float gain = 1;
    bool mute = false;
    bool loop = false;
    bool playOnWake = false;
    bool playing = false;
    bool channelLoops = false;  // the mixer channel was started to repeat endlessly
    float time = 0;
};

}  // namespace ts
