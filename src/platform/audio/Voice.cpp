#include "platform/audio/Voice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixerGroup.h"
#include "platform/audio/MixerBackend.h"

namespace ts {
namespace {

float ClampVolume(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

Voice::Voice(AudioDevice& device) : device(&device) {
    device.Attach(*this);
    channel = device.AcquireChannel();
    ApplyVolume();
}

Voice::~Voice() {
    if (!device) return;
    device->ReleaseChannel(channel);
    device->Detach(*this);
}

void Voice::Detach() {
    if (channel >= 0) Mixer()->Halt(channel);
    playing = false;
    time = 0;
    channel = -1;
    group = nullptr;  // groups go with the device
    AudioDevice* old = device;
    device = nullptr;
    if (old) old->Detach(*this);
}

void Voice::SetClip(std::shared_ptr<AudioClip> value) {
    Stop();
    clip = std::move(value);
}

void Voice::SetGroup(MixerGroup* value) {
    group = value;
    ApplyVolume();
}

void Voice::SetVolume(float value) {
    volume = ClampVolume(value);
    ApplyVolume();
}

void Voice::SetGain(float value) {
    const float clamped = ClampVolume(value);
    if (clamped == gain) return;
    gain = clamped;
    ApplyVolume();
}

void Voice::SetMute(bool value) {
    mute = value;
    ApplyVolume();
}

void Voice::SetLoop(bool value) {
    if (loop == value) return;
    loop = value;
    // The mixer cannot change the repeat count of a running channel. Turned off: let the channel end
    // where the clip ends. Turned on: Advance starts an endless channel at the next wrap.
    if (!loop && playing && channelLoops && channel >= 0 && clip) {
        const float left = clip->Length() - time;
        Mixer()->Expire(channel, std::max(1, static_cast<int>(std::lround(left * 1000.0f))));
    }
}

float Voice::HeardVolume() const {
    if (mute) return 0;
    return volume * gain * (group ? group->Volume() : 1.0f);
}

void Voice::ApplyVolume() {
    if (channel < 0) return;
    Mixer()->SetVolume(channel, HeardVolume());
}

void Voice::StartChannel() {
    channelLoops = loop;
    if (channel < 0 || !clip) return;
    ApplyVolume();
    if (clip->sound) Mixer()->Play(channel, *clip->sound, loop);  // a silent clip has nothing to sound
    if (device && device->Paused()) Mixer()->Pause(channel);
}

void Voice::Play() {
    if (!device || !clip || !(clip->Length() > 0)) return;
    playing = true;
    time = 0;
    StartChannel();
}

void Voice::Stop() {
    if (channel >= 0) Mixer()->Halt(channel);
    playing = false;
    time = 0;
}

void Voice::Advance(float seconds) {
    if (!playing || !clip) return;
    const float length = clip->Length();
    time += seconds;
    if (time < length) return;
    if (loop) {
        time = std::fmod(time, length);
        // A play that began without looping ends in the mixer at the clip's end: start it again,
        // endlessly this time, so the sound follows the wrap.
        if (!channelLoops) StartChannel();
        return;
    }
    playing = false;
    time = 0;
    // A channel started looping (the loop was switched off while playing) would sound on forever.
    if (channelLoops && channel >= 0) Mixer()->Halt(channel);
}

}  // namespace ts
