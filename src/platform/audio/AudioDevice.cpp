/*
 * Puts the process-wide mixer behind one owning object that makes clips and groups and lends
 * numbered channels to voices. Open claims the mixer and the destructor gives it back. A device
 * that did not get it keeps the output None, and that one state makes its loads return null and
 * its channel requests fail. Voices attach themselves to the device, and Update passes the frame
 * time on to the attached ones.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/audio/SteppedDecode.h"
#include "platform/audio/Voice.h"

namespace ts {
namespace {

constexpr int kFirstChannels = 16;  // reserved channels made at once; doubled when sources outgrow them

bool mixerTaken = false;  // the mixer is one per process

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Disconnected() {
    return std::unique_ptr<AudioDevice>(new AudioDevice());
}

std::unique_ptr<AudioDevice> AudioDevice::Open(const AudioSettings& settings) {
    auto device = Disconnected();
    // Each early return hands back the same disconnected device, so the caller gets an object with
    // the output None rather than null, and mixerTaken stays as it was.
    if (mixerTaken) return device;
    MixerBackend* mix = Mixer();
    if (!mix) return device;
    const std::optional<MixerOutput> opened = mix->Open(settings);
    if (!opened) return device;

    mixerTaken = true;
    device->driver = opened->driver;
    device->output = opened->silent ? AudioOutput::Silent : AudioOutput::Speakers;
    device->frequency = opened->frequency;
    // Every channel belongs to one source, so none is left for the mixer's own pick of a free channel.
    mix->SetChannels(kFirstChannels);
    // Index i here stands for mixer channel i, so the list has to grow together with the mixer's
    // channel count.
    device->channelsInUse.assign(kFirstChannels, false);
    return device;
}

AudioDevice::~AudioDevice() {
    while (!sources.empty()) sources.back()->Detach();  // each Detach removes itself from the list
    // A disconnected device must leave before the flag is cleared, since another device may be
    // holding the mixer at that moment.
    if (!HasMixer()) return;
    Mixer()->Close();
    mixerTaken = false;
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(const std::string& path) {
    if (!HasMixer() || path.empty()) return nullptr;
    MixerSound* sound = Mixer()->LoadFile(path);
    if (!sound) return nullptr;
    return Wrap(sound, path);
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(std::span<const std::uint8_t> bytes, std::string name) {
    if (!HasMixer() || bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    MixerSound* sound = Mixer()->Load(bytes);  // decodes everything now: the bytes may go after
    if (!sound) return nullptr;
    return Wrap(sound, std::move(name));
}

std::shared_ptr<AudioClip> AudioDevice::StreamClip(std::vector<std::uint8_t> bytes, std::string name) {
    if (!HasMixer() || !SteppedDecode::Takes(bytes)) return nullptr;
    MixerSound* sound = Mixer()->Stream(std::move(bytes));
    if (!sound) return nullptr;
    return Wrap(sound, std::move(name));
}

std::shared_ptr<AudioClip> AudioDevice::SilentClip(std::string name) {
    return std::shared_ptr<AudioClip>(new AudioClip(nullptr, 0.0f, std::move(name)));
}

std::shared_ptr<AudioClip> AudioDevice::TakeSound(MixerSound* sound, std::string name) {
    if (!sound) return nullptr;
    // The caller has already given the sound up, so with no open output it is freed here instead
    // of being left without an owner.
    if (!HasMixer()) {
        if (MixerBackend* mix = Mixer()) mix->Free(sound);
        return nullptr;
    }
    return Wrap(sound, std::move(name));
}

std::shared_ptr<AudioClip> AudioDevice::Wrap(MixerSound* sound, std::string name) const {
    // Frames over frames per second gives seconds: 66150 frames at 44100 make 1.5.
    const float length = frequency > 0 ? static_cast<float>(Mixer()->Frames(*sound)) / static_cast<float>(frequency)
                                       : 0.0f;
    return std::shared_ptr<AudioClip>(new AudioClip(sound, length, std::move(name)));
}

MixerGroup& AudioDevice::Group(std::string_view name) {
    if (MixerGroup* found = FindGroup(name)) return *found;
    // Groups are held through pointers, so references handed out earlier stay valid when the
    // vector grows.
    groups.push_back(std::unique_ptr<MixerGroup>(new MixerGroup(*this, std::string(name))));
    return *groups.back();
}

MixerGroup* AudioDevice::FindGroup(std::string_view name) {
    for (auto& group : groups)
        if (group->Name() == name) return group.get();
    return nullptr;
}

void AudioDevice::Update(float seconds) {
    // NaN fails every ordered comparison, so !(seconds > 0) turns it away along with zero and
    // negative values; isfinite is there for infinity.
    if (paused || !(seconds > 0) || !std::isfinite(seconds)) return;
    for (Voice* source : sources) source->Advance(seconds);
}

void AudioDevice::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    if (!HasMixer()) return;
    if (paused)
        Mixer()->Pause(-1);
    else
        Mixer()->Resume(-1);
}

// Takes the lowest free channel, or asks the mixer for twice as many when all are taken. With 16
// in use it asks for 32; if the mixer grants only 24, entries 16 to 23 are added and 16 is
// returned. Without growth the result is -1, which ReleaseChannel ignores.
int AudioDevice::AcquireChannel() {
    if (!HasMixer()) return -1;
    for (std::size_t i = 0; i < channelsInUse.size(); ++i) {
        if (!channelsInUse[i]) {
            channelsInUse[i] = true;
            return static_cast<int>(i);
        }
    }
    const int count = static_cast<int>(channelsInUse.size());
    const int grown = Mixer()->SetChannels(count * 2);
    if (grown <= count) return -1;
    channelsInUse.resize(static_cast<std::size_t>(grown), false);
    channelsInUse[static_cast<std::size_t>(count)] = true;
    return count;
}

void AudioDevice::ReleaseChannel(int channel) {
    // On a disconnected device the list is empty, so this range check also returns before Mixer()
    // is dereferenced.
    if (channel < 0 || static_cast<std::size_t>(channel) >= channelsInUse.size()) return;
    // Without the halt the old sound could run on in a channel that the next source may be given.
    Mixer()->Halt(channel);
    channelsInUse[static_cast<std::size_t>(channel)] = false;
}

void AudioDevice::Attach(Voice& source) {
    sources.push_back(&source);
}

void AudioDevice::Detach(Voice& source) {
    std::erase(sources, &source);
}

void AudioDevice::GroupVolumeChanged(const MixerGroup& group) {
    for (Voice* source : sources)
        if (source->Group() == &group) source->ApplyVolume();
}

}  // namespace ts
