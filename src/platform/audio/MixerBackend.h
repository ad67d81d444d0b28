#pragma once
// The seam between the audio layer and the platform's mixer. The audio layer (AudioDevice, Voice,
// AudioClip) keeps every source's own state and tells the mixer only what to sound: which decoded sound
// on which numbered channel, how loud, looping or not. Each build links one mixer behind Mixer(): the
// desktop's is SDL_mixer, loaded when the sound device first opens (platform/backend/desktop/audio), the
// browser's a Web Audio one (platform/backend/web/audio).
//
// The mixer is one per process and lives as long as the process, so that a sound it decoded stays safe
// to free after the device that asked for it has gone. Main thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ts {

// A sound decoded by the mixer into the device's format; only the mixer that made it reads or frees it.
struct MixerSound;

struct AudioSettings {
    int frequency = 44100;       // samples per second asked of the device (it may choose another)
    int channels = 2;            // speaker channels asked of the device
    int bufferSamples = 1024;    // mixer buffer in sample frames: smaller is quicker to respond
    bool silentFallback = true;  // no usable device: run the mixer silently instead of not at all
};

// What the mixer opened on.
struct MixerOutput {
    std::string driver;  // the output's name ("pulseaudio", "alsa", "dummy", "webaudio")
    bool silent = false;  // nobody hears it: a dummy or disk output
    int frequency = 0;    // sample frames a second of every decoded sound
};

class MixerBackend {
public:
    virtual ~MixerBackend() = default;

    // Brings the mixer up on the system's sound output, or, when there is no usable one and
    // settings.silentFallback asks it, on a silent output. Empty when neither opens; the mixer is then
    // left down.
    virtual std::optional<MixerOutput> Open(const AudioSettings& settings) = 0;
    // Halts every channel and takes the mixer down.
    virtual void Close() = 0;
    // Makes `count` channels in all, every one of them for the audio layer to hand out (none left to
    // the mixer's own pick of a free channel); the number there is now, which may be fewer.
    virtual int SetChannels(int count) = 0;

    // Decodes a WAV or OGG file, or the bytes of one (copied: they may go after), whole into memory.
    // Null for what does not decode.
    virtual MixerSound* LoadFile(const std::string& path) = 0;
    virtual MixerSound* Load(std::span<const std::uint8_t> bytes) = 0;
    // A long sound (an OGG file's bytes, which the mixer keeps) read and decoded as it plays instead of
    // whole, so that only a little of it is ever held decoded. Null for what does not open, and where
    // the mixer has no such stream (the audio layer then decodes the sound whole). Otherwise it is a
    // sound like any other: one channel plays, halts, holds it and sets its volume. Only one streamed
    // sound sounds at a time: starting another, on any channel, halts the one before.
    virtual MixerSound* Stream(std::vector<std::uint8_t> bytes) {
        (void)bytes;
        return nullptr;
    }
    // The sound's length in sample frames at the open output's frequency.
    virtual std::uint32_t Frames(const MixerSound& sound) const = 0;
    // Frees a sound, halting any channel that still plays it; safe while the mixer is down.
    virtual void Free(MixerSound* sound) = 0;

    // Starts `sound` on `channel` from its beginning, once or (loop) endlessly, in place of what it played.
    virtual void Play(int channel, MixerSound& sound, bool loop) = 0;
    // Stops a channel, or every channel for -1.
    virtual void Halt(int channel) = 0;
    // Lets a channel's play end `milliseconds` from now.
    virtual void Expire(int channel, int milliseconds) = 0;
    // The channel's volume, 0 to 1.
    virtual void SetVolume(int channel, float volume) = 0;
    // Holds a channel (every channel for -1) where it is, and lets it go on again.
    virtual void Pause(int channel) = 0;
    virtual void Resume(int channel) = 0;
};

// The build's mixer, made on the first call; null when the platform has none (the desktop's SDL_mixer
// library or one of its entry points cannot be had), and then the output is AudioOutput::None.
MixerBackend* Mixer();

}  // namespace ts
