#pragma once
// A sound decoded into memory in the device's format, ready for any number of sources; or a long one
// streamed, read and decoded as it plays (AudioDevice::StreamClip).
//
// Made by AudioDevice::LoadClip and shared by the sources that play it (std::shared_ptr), so a clip
// lives while anything may still play it. Releasing a clip stops the channels still playing it; this
// is safe even after its device is gone.
#include <string>

namespace ts {

struct MixerSound;

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Duration in seconds at the device's sample rate.
    float Length() const { return length; }
    // The path or name it was loaded from.
    const std::string& Name() const { return name; }

    // The asset path it was loaded by ("Audio/click"), when it came through AudioSystem; scene
    // dumps write it back.
    std::string assetPath;

    // A stand-in of no length for a sound still arriving or being decoded (see AudioSystem).
    bool Pending() const { return pending; }

private:
    friend class AudioDevice;
    friend class Voice;
    friend class AudioSystem;
    AudioClip(MixerSound* sound, float length, std::string name);

    MixerSound* sound = nullptr;  // owned, the mixer's
    float length = 0;
    std::string name;
    bool pending = false;
};

}  // namespace ts
