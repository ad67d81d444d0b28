#pragma once
// A named bus that sources send to, such as "Music" or "Effects". Its volume multiplies the volume of
// every source routed to it. Groups belong to their AudioDevice and live as long as it does.
#include <string>
#include <utility>

namespace ts {

class AudioDevice;

class MixerGroup {
public:
    MixerGroup(const MixerGroup&) = delete;
    MixerGroup& operator=(const MixerGroup&) = delete;

    const std::string& Name() const { return name; }
    float Volume() const { return volume; }
    // 0 (silent) to 1 (as the sources say); out-of-range values are clamped, not-a-number is 0.
    void SetVolume(float value);

private:
    friend class AudioDevice;
    MixerGroup(AudioDevice& device, std::string name) : device(&device), name(std::move(name)) {}

    AudioDevice* device;
    std::string name;
    float volume = 1;
};

}  // namespace ts
