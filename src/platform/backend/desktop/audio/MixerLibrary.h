#pragma once
// SDL_mixer, loaded when the sound device first opens instead of with the program. The library brings
// some thirty others (fluidsynth, glib, JACK, PulseAudio, FLAC, Opus, readline, ...) whose loading and
// linking cost every start about 4 ms before main(), for a device that opens only once the first frame
// is shown. Only the desktop's mixer (SdlMixer.cpp) calls SDL_mixer, and always through this table.
//
// The library is loaded once and never unloaded, so that chunks it made stay safe to free for as long
// as the process lives.
#include <SDL_mixer.h>

namespace ts {

struct MixerLibrary {
    decltype(&Mix_Init) Init;
    decltype(&Mix_Quit) Quit;
    decltype(&Mix_OpenAudioDevice) OpenAudioDevice;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_ReserveChannels) ReserveChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_ExpireChannel) ExpireChannel;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    // The music stream, for a long sound read as it plays; all of them, or (streams == false) none used.
    bool streams;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_MusicDuration) MusicDuration;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_VolumeMusic) VolumeMusic;
    decltype(&Mix_PauseMusic) PauseMusic;
    decltype(&Mix_ResumeMusic) ResumeMusic;
    // ALSA's handler of its own error lines, when the system's ALSA library is there (else null).
    int (*SetAlsaErrorHandler)(void (*)(const char*, int, const char*, int, const char*, ...));
};

// SDL_mixer's entry points, loaded on the first call; null when the library or one of its entry points
// cannot be had, and then there is no mixer (AudioOutput::None). Main thread.
const MixerLibrary* LoadMixerLibrary();

}  // namespace ts
