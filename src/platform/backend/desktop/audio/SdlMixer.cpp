// The desktop's mixer: SDL_mixer on SDL's audio drivers, its library loaded on the first call
// (MixerLibrary). A sound is SDL_mixer's own chunk.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "platform/audio/MixerBackend.h"
#include "platform/backend/desktop/audio/MixerLibrary.h"

namespace ts {
namespace {

Mix_Chunk* Chunk(MixerSound* sound) { return reinterpret_cast<Mix_Chunk*>(sound); }
const Mix_Chunk* Chunk(const MixerSound* sound) { return reinterpret_cast<const Mix_Chunk*>(sound); }
MixerSound* Sound(Mix_Chunk* chunk) { return reinterpret_cast<MixerSound*>(chunk); }

// ALSA writes its own lines to stderr while SDL probes for a sound card; a machine without one is
// no fault of the player's, and the game's messages are its own one-liners.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

class SdlMixer final : public MixerBackend {
public:
    explicit SdlMixer(const MixerLibrary& library) : mix(library) {}

    std::optional<MixerOutput> Open(const AudioSettings& settings) override {
        if (mix.SetAlsaErrorHandler) mix.SetAlsaErrorHandler(QuietAlsa);
        bool started = Start(settings);
        bool silent = false;
        if (!started && settings.silentFallback) started = silent = StartSilent(settings);
        if (!started) return std::nullopt;

        MixerOutput output;
        const char* name = SDL_GetCurrentAudioDriver();
        output.driver = name ? name : "";
        output.silent = silent || output.driver == "dummy" || output.driver == "disk";
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        mix.QuerySpec(&frequency, &format, &channels);
        output.frequency = frequency;
        bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
        return output;
    }

    void Close() override {
        mix.HaltChannel(-1);
        mix.CloseAudio();
        mix.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int SetChannels(int count) override {
        const int made = mix.AllocateChannels(count);
        mix.ReserveChannels(made);
        return made;
    }

    MixerSound* LoadFile(const std::string& path) override {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        return file ? Sound(mix.LoadWAV_RW(file, 1)) : nullptr;
    }

    MixerSound* Load(std::span<const std::uint8_t> bytes) override {
        if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
        SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        return memory ? Sound(mix.LoadWAV_RW(memory, 1)) : nullptr;  // decodes everything now
    }

    std::uint32_t Frames(const MixerSound& sound) const override {
        return bytesPerFrame > 0 ? Chunk(&sound)->alen / static_cast<Uint32>(bytesPerFrame) : 0;
    }

    // SDL_mixer halts any channel still playing the chunk, and skips that step once the mixer is closed.
    void Free(MixerSound* sound) override { mix.FreeChunk(Chunk(sound)); }

    void Play(int channel, MixerSound& sound, bool loop) override {
        mix.PlayChannelTimed(channel, Chunk(&sound), loop ? -1 : 0, -1);
    }
    void Halt(int channel) override { mix.HaltChannel(channel); }
    void Expire(int channel, int milliseconds) override { mix.ExpireChannel(channel, milliseconds); }
    void SetVolume(int channel, float volume) override {
        mix.Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    }
    void Pause(int channel) override { mix.Pause(channel); }
    void Resume(int channel) override { mix.Resume(channel); }

private:
    // Brings up SDL audio and the mixer with whatever driver SDL's hint names. False leaves both down.
    bool Start(const AudioSettings& settings) {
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

    // Runs Start on SDL's dummy driver, then puts the driver hint back as it was.
    bool StartSilent(const AudioSettings& settings) {
        const char* before = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        const bool fromEnvironment = before != nullptr && SDL_getenv(SDL_HINT_AUDIODRIVER) != nullptr &&
                                     SDL_strcmp(before, SDL_getenv(SDL_HINT_AUDIODRIVER)) == 0;
        const std::string saved = before ? before : "";
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool started = Start(settings);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (before != nullptr && !fromEnvironment) SDL_SetHint(SDL_HINT_AUDIODRIVER, saved.c_str());
        return started;
    }

    const MixerLibrary& mix;
    int bytesPerFrame = 0;  // of the open output
};

}  // namespace

MixerBackend* Mixer() {
    static std::optional<SdlMixer> mixer = [] {
        const MixerLibrary* library = LoadMixerLibrary();
        return library ? std::optional<SdlMixer>(std::in_place, *library) : std::nullopt;
    }();
    return mixer ? &*mixer : nullptr;
}

}  // namespace ts
