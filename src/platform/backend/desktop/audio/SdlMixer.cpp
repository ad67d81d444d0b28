// The desktop's mixer: SDL_mixer on SDL's audio drivers, its library loaded on the first call
// (MixerLibrary). A sound is SDL_mixer's own chunk, decoded whole, or, streamed, SDL_mixer's one music
// stream, which decodes a little at a time as it plays.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/MixerBackend.h"
#include "platform/backend/desktop/audio/MixerLibrary.h"

namespace ts {

// One of the two: a chunk, or a music stream reading `bytes`, which it keeps for as long as it lives.
struct MixerSound {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;  // freed when the mixer closes: a stream is the open output's
    std::vector<std::uint8_t> bytes;
    std::uint32_t frames = 0;  // a stream's length at the output's frequency
};

namespace {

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
        outputFrequency = frequency;
        bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
        return output;
    }

    void Close() override {
        Halt(-1);
        for (MixerSound* stream : streams) {
            mix.FreeMusic(stream->music);
            stream->music = nullptr;  // it sounds no more; Free still deletes it
        }
        streams.clear();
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
        return file ? Wrap(mix.LoadWAV_RW(file, 1)) : nullptr;
    }

    MixerSound* Load(std::span<const std::uint8_t> bytes) override {
        if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
        SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        return memory ? Wrap(mix.LoadWAV_RW(memory, 1)) : nullptr;  // decodes everything now
    }

    MixerSound* Stream(std::vector<std::uint8_t> bytes) override {
        if (!mix.streams || outputFrequency <= 0 || bytes.empty() ||
            bytes.size() > static_cast<std::size_t>(INT_MAX))
            return nullptr;
        auto sound = std::make_unique<MixerSound>();
        sound->bytes = std::move(bytes);
        SDL_RWops* memory = SDL_RWFromConstMem(sound->bytes.data(), static_cast<int>(sound->bytes.size()));
        if (!memory) return nullptr;
        sound->music = mix.LoadMUS_RW(memory, 1);  // reads the headers only
        if (!sound->music) return nullptr;
        const double seconds = mix.MusicDuration(sound->music);
        if (!(seconds > 0) || seconds * outputFrequency >= static_cast<double>(UINT32_MAX)) {
            mix.FreeMusic(sound->music);
            return nullptr;
        }
        sound->frames = static_cast<std::uint32_t>(std::lround(seconds * outputFrequency));
        streams.push_back(sound.get());
        return sound.release();
    }

    std::uint32_t Frames(const MixerSound& sound) const override {
        if (!sound.chunk) return sound.frames;
        return bytesPerFrame > 0 ? sound.chunk->alen / static_cast<Uint32>(bytesPerFrame) : 0;
    }

    // SDL_mixer halts any channel still playing the chunk, and skips that step once the mixer is closed;
    // it halts the music stream too when that plays the one freed.
    void Free(MixerSound* sound) override {
        if (!sound) return;
        if (sound->chunk) mix.FreeChunk(sound->chunk);
        if (sound->music) {
            if (musicSound == sound) {
                musicChannel = -1;
                musicSound = nullptr;
            }
            mix.FreeMusic(sound->music);
            std::erase(streams, sound);
        }
        delete sound;
    }

    void Play(int channel, MixerSound& sound, bool loop) override {
        if (sound.chunk) {
            if (channel == musicChannel) HaltMusic();
            mix.PlayChannelTimed(channel, sound.chunk, loop ? -1 : 0, -1);
            return;
        }
        mix.HaltChannel(channel);  // a chunk it played
        if (!sound.music) return;  // its output has closed
        mix.PlayMusic(sound.music, loop ? -1 : 0);
        musicChannel = channel;
        musicSound = &sound;
        mix.VolumeMusic(mix.Volume(channel, -1));  // the stream takes its channel's volume
    }
    void Halt(int channel) override {
        mix.HaltChannel(channel);
        if (channel == -1 || channel == musicChannel) HaltMusic();
    }
    // The music stream has no timed end; the audio layer halts it at its end by its own clock.
    void Expire(int channel, int milliseconds) override { mix.ExpireChannel(channel, milliseconds); }
    void SetVolume(int channel, float volume) override {
        const int level = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
        mix.Volume(channel, level);  // kept by the channel for a stream it may start later
        if (channel == musicChannel) mix.VolumeMusic(level);
    }
    void Pause(int channel) override {
        mix.Pause(channel);
        if (mix.streams && (channel == -1 || channel == musicChannel)) mix.PauseMusic();
    }
    void Resume(int channel) override {
        mix.Resume(channel);
        if (mix.streams && (channel == -1 || channel == musicChannel)) mix.ResumeMusic();
    }

private:
    static MixerSound* Wrap(Mix_Chunk* chunk) {
        if (!chunk) return nullptr;
        auto* sound = new MixerSound;
        sound->chunk = chunk;
        return sound;
    }

    void HaltMusic() {
        if (musicChannel < 0) return;
        mix.HaltMusic();
        musicChannel = -1;
        musicSound = nullptr;
    }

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
    int outputFrequency = 0;
    std::vector<MixerSound*> streams;  // every stream made, to be closed with the output
    int musicChannel = -1;             // the channel whose stream the music plays, or -1
    const MixerSound* musicSound = nullptr;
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
