#pragma once
// The game's one audio device, reachable from the components that play sound. Until the app opens
// a real device (Open), it is a disconnected one: every source stays silent and nothing fails.
// The app advances it once a frame with the frame time (Update).
//
// The window build opens the device after its first frame is shown (opening it can take a tenth of
// a second), so sources made before then move to the new device on their next frame or play:
// Generation() tells them that the device changed.
//
// Long sounds (an Ogg file of more than kSteppedBytes, the soundtrack) can be decoded a slice a frame
// instead of at once (SetSteppedDecoding, which the app turns on): LoadClip then hands out a pending
// clip of no length at once, Update() decodes kFramesPerStep sample frames of it each frame, and
// Ready() gives the finished clip for the pending one; sources swap it in by themselves. A file that
// comes later (the browser fetches the soundtrack after the first frame) is announced with Arriving()
// before anything loads it, and Arrived() once it is in place.
//
// Where the mixer can (the desktop's), such a long sound is streamed instead (SetStreaming, which the
// app turns on): LoadClip hands out at once a clip that is read and decoded as it plays, so that the
// sound is never held decoded; where it cannot, the sound is decoded as above.
#include <cstdint>
#include <map>
#include <set>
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

    void Update(float seconds);

    static constexpr std::uintmax_t kSteppedBytes = 256 * 1024;
    static constexpr int kFramesPerStep = 65536;  // about 1.5 s of sound, some 2.5 ms of work here
    void SetSteppedDecoding(bool stepped) { stepped_ = stepped; }
    void SetStreaming(bool streaming) { streaming_ = streaming; }
    void Arriving(std::string path);
    void Arrived(std::string_view path);
    // The same for a file that came decoded already (the browser decodes the soundtrack itself);
    // null: it did not come, and stands-ins stay silent.
    void Arrived(std::string_view path, std::shared_ptr<AudioClip> clip);
    // The finished clip for a pending one, once its decode is done; nullptr until then or when it
    // failed (the pending clip then stays, silent).
    std::shared_ptr<AudioClip> Ready(const AudioClip& pending);
    // Decodes every pending sound to its end now (tests, and a run that must not wait).
    void FinishDecodes();
    // Goes up each time another device takes the place of the last one.
    unsigned Generation() const { return generation_; }

    AudioSystem();
    ~AudioSystem();

private:
    std::unique_ptr<AudioDevice> device_;
    unsigned generation_ = 0;
    std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> clips_;  // by asset path

    struct Stepped;
    std::shared_ptr<AudioClip> Pending(std::string_view path);
    std::shared_ptr<AudioClip> StartStepped(std::string_view path, const std::string& file);
    std::shared_ptr<AudioClip> StartStreamed(std::string_view path, const std::string& file);
    void StepDecodes(int frames);
    bool stepped_ = false;
    bool streaming_ = false;
    std::set<std::string, std::less<>> arriving_;              // asset paths still on their way
    std::map<std::string, std::unique_ptr<Stepped>, std::less<>> decoding_;  // by asset path
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> ready_;   // by asset path
};

}  // namespace ts
