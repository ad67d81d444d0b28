#pragma once
// The part of SDL_mixer that the audio layer calls, answered in the browser by the Web Audio mixer
// (WebMixer.cpp) with SDL_mixer's meanings: channels reserved by number, chunks decoded at load into
// 16-bit stereo at the device's rate, volumes 0 to MIX_MAX_VOLUME.
#include "SDL.h"

#define MIX_INIT_OGG 0x00000010
#define MIX_MAX_VOLUME 128

typedef struct Mix_Chunk {
    int allocated;
    Uint8* abuf;  // 16-bit samples, interleaved stereo
    Uint32 alen;  // bytes in abuf
    Uint8 volume;
} Mix_Chunk;

#ifdef __cplusplus
extern "C" {
#endif

int Mix_Init(int flags);
void Mix_Quit(void);
int Mix_OpenAudioDevice(int frequency, Uint16 format, int channels, int chunksize, const char* device,
                        int allowedChanges);
void Mix_CloseAudio(void);
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels);
int Mix_AllocateChannels(int channels);
int Mix_ReserveChannels(int channels);
Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int freeSource);
void Mix_FreeChunk(Mix_Chunk* chunk);
// `ticks` must be -1 (no time limit), the only value the audio layer passes.
int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks);
int Mix_HaltChannel(int channel);
int Mix_ExpireChannel(int channel, int milliseconds);
int Mix_Volume(int channel, int volume);
void Mix_Pause(int channel);
void Mix_Resume(int channel);

#ifdef __cplusplus
}
#endif

#define Mix_PlayChannel(channel, chunk, loops) Mix_PlayChannelTimed(channel, chunk, loops, -1)
