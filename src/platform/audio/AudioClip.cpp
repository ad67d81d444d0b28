#include "platform/audio/AudioClip.h"

#include <SDL_mixer.h>

namespace ts {

AudioClip::AudioClip(Mix_Chunk* chunk, float length, std::string name)
    : chunk(chunk), length(length), name(std::move(name)) {}

// SDL_mixer halts any channel still playing the chunk, and skips that step once the mixer is closed.
AudioClip::~AudioClip() {
    Mix_FreeChunk(chunk);
}

}  // namespace ts
