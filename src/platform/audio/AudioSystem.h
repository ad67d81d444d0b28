#pragma once
// The game's one audio device, reachable from the components that play sound. Until the app opens
// a real device (Open), it is a disconnected one: every source stays silent and nothing fails.
// The app advances it once a frame with the frame time (Update).
//
// The window build opens the device after its first frame is shown (opening it can take a tenth of
// a second), so sources made before then move to the new device on their next frame or play:
// Generation() tells them that the device changed.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioDevice.h"

namespace ts {

class AudioClip;
class MixerGroup;

class AudioSystem {
public:
    static AudioSystem& Shared();

    AudioDevice& Device() { return *device_; }
    // Opens the system's device, or a silent one where there is none.
    void Open(const AudioSettings& settings = {});
    // Puts a given device in place (tests); nullptr: disconnected again.
    void Use(std::unique_ptr<AudioDevice> device);

    // "Audio/click" is assets/Audio/click.wav or, failing that, click.ogg; nullptr when missing.
    // A clip still in use is handed out again rather than decoded twice.
    std::shared_ptr<AudioClip> LoadClip(std::string_view path);
    // The mixer group of that name ("Music", "Effects"); made on first use; nullptr for "".
    MixerGroup* Group(std::string_view name);

    void Update(float seconds) { device_->Update(seconds); }
    // Goes up each time another device takes the place of the last one.
    unsigned Generation() const { return generation_; }

    AudioSystem();
    ~AudioSystem();

private:
    std::unique_ptr<AudioDevice> device_;
    unsigned generation_ = 0;
    std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> clips_;  // by asset path
};

}  // namespace ts
