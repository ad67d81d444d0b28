#pragma once
// A sound on a scene object: one clip on one voice of the game's audio device.
//
// Settings may be given by a designer (Describe) or set in code before or after the component
// wakes. Play restarts the clip from its start; mute keeps the position running; nothing plays on
// wake unless playOnAwake is set (then it starts each time it is enabled). Switching the object
// off stops the sound. A source asked to play before the game's device opened plays once it has, and
// one asked to play a pending clip (a long sound still decoding, or on its way) plays it once it is
// there, from its beginning.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class AudioClip;
class MixerGroup;
class Voice;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    void SetMute(bool mute);
    bool Mute() const { return mute_; }
    // A factor over the volume that the game moves by itself (a fade, a duck); 1 by default.
    void SetGain(float gain);
    float Gain() const { return gain_; }
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    bool PlayOnAwake() const { return playOnAwake_; }
    // The mixer group it sends to; nullptr: none.
    void SetOutputGroup(MixerGroup* group);
    MixerGroup* OutputGroup() const { return group_; }

    void Play();
    void Stop();
    bool IsPlaying() const;
    float Time() const;  // seconds into the clip

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "AudioSource"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Apply();
    // Makes the voice anew on the game's current device when that has changed.
    void Rebind();
    std::unique_ptr<Voice> voice_;
    unsigned generation_ = 0;  // of the device the voice was made on
    bool waitingForDevice_ = false;  // asked to play while there was no device
    bool waitingForClip_ = false;    // asked to play while the clip was pending
    std::shared_ptr<AudioClip> clip_;
    MixerGroup* group_ = nullptr;
    std::string groupName_;  // designer setting, resolved when the component wakes
    float volume_ = 1;
    float gain_ = 1;
    bool mute_ = false;
    bool loop_ = false;
    bool playOnAwake_ = false;
};

}  // namespace ts
