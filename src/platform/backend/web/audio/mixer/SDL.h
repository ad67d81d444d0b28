#pragma once
// The part of SDL's audio interface that the audio layer calls, for the browser build, where there is
// no SDL: the calls reach the Web Audio mixer (WebMixer.cpp). Only the names the audio layer uses are
// here, with SDL's meanings.
#include <stdint.h>

typedef uint8_t Uint8;
typedef uint16_t Uint16;
typedef uint32_t Uint32;

#define SDL_INIT_AUDIO 0x00000010u
#define AUDIO_S16SYS 0x8010
#define SDL_AUDIO_BITSIZE(format) ((format)&0xFF)
#define SDL_AUDIO_ALLOW_FREQUENCY_CHANGE 0x00000001
#define SDL_AUDIO_ALLOW_CHANNELS_CHANGE 0x00000004
#define SDL_HINT_AUDIODRIVER "SDL_AUDIODRIVER"

typedef enum { SDL_HINT_DEFAULT, SDL_HINT_NORMAL, SDL_HINT_OVERRIDE } SDL_HintPriority;

// A file or a block of memory to read a sound from.
typedef struct SDL_RWops SDL_RWops;

#ifdef __cplusplus
extern "C" {
#endif

int SDL_InitSubSystem(Uint32 flags);
void SDL_QuitSubSystem(Uint32 flags);
const char* SDL_GetCurrentAudioDriver(void);
const char* SDL_GetHint(const char* name);
int SDL_SetHint(const char* name, const char* value);
int SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority);
void SDL_ResetHint(const char* name);
char* SDL_getenv(const char* name);
int SDL_strcmp(const char* a, const char* b);
SDL_RWops* SDL_RWFromFile(const char* file, const char* mode);
SDL_RWops* SDL_RWFromConstMem(const void* memory, int size);

#ifdef __cplusplus
}
#endif
