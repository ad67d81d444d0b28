#pragma once
// The game's audio output: the platform's mixer (MixerBackend.h) on the system's sound device, or silence.
//
// Every source keeps its own logical state (playing, position in seconds, looping), advanced by
// Update() with the frame time, and mirrors it to one reserved mixer channel. The game reads that
// state, never the mixer's, so it behaves the same with speakers, with no speakers, and under tests
// driven by a fake clock.
//
// Outputs:
//   Speakers  a real device is open; sounds are heard.
//   Silent    the mixer runs on a silent output (SDL's dummy or disk driver): clips load and sources
//             play as usual, nobody hears them. Open() falls back to this when the system has no usable device, so
//             a machine without sound runs the game exactly as one with sound, only quietly.
//   None      no mixer at all (Disconnected(), or the fallback failed too): clips do not load, so
//             sources have nothing to play; every call is a harmless no-op and IsPlaying() is false.
//
// The mixer is process-wide: only one device holds it at a time; a second Open() while the first lives
// gives an output of None. The device must outlive nothing: when it goes, its sources fall silent and
// stop, and clips still held elsewhere stay safe to release.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/MixerBackend.h"
#include "platform/audio/MixerGroup.h"

namespace ts {

class Voice;

enum class AudioOutput : std::uint8_t { Speakers, Silent, None };

class AudioDevice {
public:
    // Opens the system's sound output; never null and never fails (see the outputs above). On the
    // desktop, uses the driver SDL picks, or the one SDL_AUDIODRIVER names (tests set "dummy").
    static std::unique_ptr<AudioDevice> Open(const AudioSettings& settings = {});
    // A device without a mixer: the output None, for tools and for testing that silence is harmless.
    static std::unique_ptr<AudioDevice> Disconnected();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    AudioOutput Output() const { return output; }
    // Name of the mixer's output ("pulseaudio", "alsa", "dummy", "webaudio"); empty for None.
    const std::string& DriverName() const { return driver; }

    // Decodes a WAV or OGG file into memory. Missing or broken files, and the output None, give null.
    std::shared_ptr<AudioClip> LoadClip(const std::string& path);
    // The same from the bytes of a file already read (the asset loader); name is kept for messages.
    std::shared_ptr<AudioClip> LoadClip(std::span<const std::uint8_t> bytes, std::string name);
    // A long OGG sound read and decoded as it plays rather than held decoded (the soundtrack): the clip
    // keeps the file's bytes only. Null where the mixer does not stream, for bytes that do not pass the
    // stepped decode's checks (SteppedDecode::Takes), and for the output None. Only one streamed clip
    // sounds at a time: playing another halts the one before.
    std::shared_ptr<AudioClip> StreamClip(std::vector<std::uint8_t> bytes, std::string name);
    // A clip of no sound and no length: what the game uses for a sound file that exists when there
    // is no mixer to decode it, so that everything naming it still loads and stays quiet.
    static std::shared_ptr<AudioClip> SilentClip(std::string name);
    // A clip of a sound that the platform's mixer made by itself (the browser's own decoder); the clip
    // owns it from now on. Null, or the output None, gives null.
    std::shared_ptr<AudioClip> TakeSound(MixerSound* sound, std::string name);

    // The group of that name, made on first request with volume 1; it lives as long as the device.
    MixerGroup& Group(std::string_view name);
    // The group of that name, or null when none has been made.
    MixerGroup* FindGroup(std::string_view name);

    // Advances every playing source by `seconds` of game time (the frame time; negative or not-a-number
    // is ignored): positions run on, loops wrap, sources that reached their clip's end stop. Call once
    // per frame. Does nothing while paused.
    void Update(float seconds);

    // Holds every channel where it is (the game went to the background) and lets them run on again.
    // While paused, positions do not advance.
    void SetPaused(bool paused);
    bool Paused() const { return paused; }

private:
    friend class Voice;
    friend class MixerGroup;

    AudioDevice() = default;
    bool HasMixer() const { return output != AudioOutput::None; }
    std::shared_ptr<AudioClip> Wrap(MixerSound* sound, std::string name) const;
    int AcquireChannel();
    void ReleaseChannel(int channel);
    void Attach(Voice& source);
    void Detach(Voice& source);
    void GroupVolumeChanged(const MixerGroup& group);

    AudioOutput output = AudioOutput::None;
    std::string driver;
    bool paused = false;
    int frequency = 0;  // sample frames a second of the mixer's sounds
    std::vector<bool> channelsInUse;
    std::vector<Voice*> sources;  // attached sources; each removes itself when destroyed
    std::vector<std::unique_ptr<MixerGroup>> groups;
};

}  // namespace ts
