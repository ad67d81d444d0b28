#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/MixerLibrary.h"
#include "platform/audio/Voice.h"

namespace ts {
namespace {

constexpr int kFirstChannels = 16;  // reserved channels made at once; doubled when sources outgrow them

bool mixerTaken = false;  // SDL_mixer is one per process

// Brings up SDL audio and the mixer with whatever driver SDL's hint names. False leaves both down.
bool StartMixer(const MixerLibrary& mix, const AudioSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    mix.Init(MIX_INIT_OGG);  // without OGG support WAV still plays; an OGG clip then fails to load
    const int allowed = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
    if (mix.OpenAudioDevice(std::max(settings.frequency, 8000), AUDIO_S16SYS,
                            std::clamp(settings.channels, 1, 2), std::max(settings.bufferSamples, 64),
                            nullptr, allowed) != 0) {
        mix.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Runs StartMixer on SDL's dummy driver, then puts the driver hint back as it was.
bool StartSilentMixer(const MixerLibrary& mix, const AudioSettings& settings) {
    const char* before = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const bool fromEnvironment = before != nullptr && SDL_getenv(SDL_HINT_AUDIODRIVER) != nullptr &&
                                 SDL_strcmp(before, SDL_getenv(SDL_HINT_AUDIODRIVER)) == 0;
    const std::string saved = before ? before : "";
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool started = StartMixer(mix, settings);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (before != nullptr && !fromEnvironment) SDL_SetHint(SDL_HINT_AUDIODRIVER, saved.c_str());
    return started;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Disconnected() {
    return std::unique_ptr<AudioDevice>(new AudioDevice());
}

namespace {

// ALSA writes its own lines to stderr while SDL probes for a sound card; a machine without one is
// no fault of the player's, and the game's messages are its own one-liners.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(const AudioSettings& settings) {
    auto device = Disconnected();
    if (mixerTaken) return device;
    const MixerLibrary* mix = Mixer();
    if (!mix) return device;
    if (mix->SetAlsaErrorHandler) mix->SetAlsaErrorHandler(QuietAlsa);
    bool started = StartMixer(*mix, settings);
    bool silent = false;
    if (!started && settings.silentFallback) started = silent = StartSilentMixer(*mix, settings);
    if (!started) return device;

    mixerTaken = true;
    const char* name = SDL_GetCurrentAudioDriver();
    device->driver = name ? name : "";
    if (device->driver == "dummy" || device->driver == "disk") silent = true;
    device->output = silent ? AudioOutput::Silent : AudioOutput::Speakers;

    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    mix->QuerySpec(&frequency, &format, &channels);
    device->frequency = frequency;
    device->bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;

    // Every channel belongs to one source, so none is left for SDL_mixer's own pick of a free channel.
    mix->AllocateChannels(kFirstChannels);
    mix->ReserveChannels(kFirstChannels);
    device->channelsInUse.assign(kFirstChannels, false);
    return device;
}

AudioDevice::~AudioDevice() {
    while (!sources.empty()) sources.back()->Detach();  // each Detach removes itself from the list
    if (!HasMixer()) return;
    const MixerLibrary& mix = *Mixer();
    mix.HaltChannel(-1);
    mix.CloseAudio();
    mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerTaken = false;
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(const std::string& path) {
    if (!HasMixer() || path.empty()) return nullptr;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return nullptr;
    Mix_Chunk* chunk = Mixer()->LoadWAV_RW(file, 1);
    if (!chunk) return nullptr;
    return Wrap(chunk, path);
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(std::span<const std::uint8_t> bytes, std::string name) {
    if (!HasMixer() || bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!memory) return nullptr;
    Mix_Chunk* chunk = Mixer()->LoadWAV_RW(memory, 1);  // decodes everything now: the bytes may go after
    if (!chunk) return nullptr;
    return Wrap(chunk, std::move(name));
}

std::shared_ptr<AudioClip> AudioDevice::SilentClip(std::string name) {
    return std::shared_ptr<AudioClip>(new AudioClip(nullptr, 0.0f, std::move(name)));
}

std::shared_ptr<AudioClip> AudioDevice::TakeChunk(Mix_Chunk* chunk, std::string name) {
    if (!chunk) return nullptr;
    if (!HasMixer()) {
        if (const MixerLibrary* mix = Mixer()) mix->FreeChunk(chunk);
        return nullptr;
    }
    return Wrap(chunk, std::move(name));
}

std::shared_ptr<AudioClip> AudioDevice::Wrap(Mix_Chunk* chunk, std::string name) const {
    const float length = bytesPerFrame > 0 && frequency > 0
                             ? static_cast<float>(chunk->alen / static_cast<Uint32>(bytesPerFrame)) /
                                   static_cast<float>(frequency)
                             : 0.0f;
    return std::shared_ptr<AudioClip>(new AudioClip(chunk, length, std::move(name)));
}

MixerGroup& AudioDevice::Group(std::string_view name) {
    if (MixerGroup* found = FindGroup(name)) return *found;
    groups.push_back(std::unique_ptr<MixerGroup>(new MixerGroup(*this, std::string(name))));
    return *groups.back();
}

MixerGroup* AudioDevice::FindGroup(std::string_view name) {
    for (auto& group : groups)
        if (group->Name() == name) return group.get();
    return nullptr;
}

void AudioDevice::Update(float seconds) {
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

int AudioDevice::AcquireChannel() {
    if (!HasMixer()) return -1;
    for (std::size_t i = 0; i < channelsInUse.size(); ++i) {
        if (!channelsInUse[i]) {
            channelsInUse[i] = true;
            return static_cast<int>(i);
        }
    }
    const int count = static_cast<int>(channelsInUse.size());
    const int grown = Mixer()->AllocateChannels(count * 2);
    Mixer()->ReserveChannels(grown);
    if (grown <= count) return -1;
    channelsInUse.resize(static_cast<std::size_t>(grown), false);
    channelsInUse[static_cast<std::size_t>(count)] = true;
    return count;
}

void AudioDevice::ReleaseChannel(int channel) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= channelsInUse.size()) return;
    Mixer()->HaltChannel(channel);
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
