#include "platform/backend/desktop/audio/MixerLibrary.h"

#include <optional>

#include <dlfcn.h>

namespace ts {
namespace {

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
constexpr const char* kAlsaLibrary = "libasound.so.2";

template <class F>
bool Find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

std::optional<MixerLibrary> Load() {
    void* mixer = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!mixer) return std::nullopt;
    MixerLibrary m{};
    const bool whole =
        Find(mixer, "Mix_Init", m.Init) && Find(mixer, "Mix_Quit", m.Quit) &&
        Find(mixer, "Mix_OpenAudioDevice", m.OpenAudioDevice) &&
        Find(mixer, "Mix_CloseAudio", m.CloseAudio) && Find(mixer, "Mix_QuerySpec", m.QuerySpec) &&
        Find(mixer, "Mix_AllocateChannels", m.AllocateChannels) &&
        Find(mixer, "Mix_ReserveChannels", m.ReserveChannels) &&
        Find(mixer, "Mix_LoadWAV_RW", m.LoadWAV_RW) && Find(mixer, "Mix_FreeChunk", m.FreeChunk) &&
        Find(mixer, "Mix_PlayChannelTimed", m.PlayChannelTimed) &&
        Find(mixer, "Mix_HaltChannel", m.HaltChannel) && Find(mixer, "Mix_ExpireChannel", m.ExpireChannel) &&
        Find(mixer, "Mix_Volume", m.Volume) && Find(mixer, "Mix_Pause", m.Pause) &&
        Find(mixer, "Mix_Resume", m.Resume);
    // A library without all of them is not the SDL_mixer 2 this was built for; it stays loaded
    // (unloading a library whose constructors ran is not worth the risk) but goes unused.
    if (!whole) return std::nullopt;
    // The music stream came later (its duration with SDL_mixer 2.6); without it long sounds decode whole.
    m.streams = Find(mixer, "Mix_LoadMUS_RW", m.LoadMUS_RW) && Find(mixer, "Mix_FreeMusic", m.FreeMusic) &&
                Find(mixer, "Mix_MusicDuration", m.MusicDuration) &&
                Find(mixer, "Mix_PlayMusic", m.PlayMusic) && Find(mixer, "Mix_HaltMusic", m.HaltMusic) &&
                Find(mixer, "Mix_VolumeMusic", m.VolumeMusic) &&
                Find(mixer, "Mix_PauseMusic", m.PauseMusic) && Find(mixer, "Mix_ResumeMusic", m.ResumeMusic);
    // SDL loads ALSA itself when it probes for a sound card; this only reaches it first to quiet it.
    if (void* alsa = dlopen(kAlsaLibrary, RTLD_NOW | RTLD_LOCAL))
        Find(alsa, "snd_lib_error_set_handler", m.SetAlsaErrorHandler);
    return m;
}

}  // namespace

const MixerLibrary* LoadMixerLibrary() {
    static const std::optional<MixerLibrary> library = Load();
    return library ? &*library : nullptr;
}

}  // namespace ts
