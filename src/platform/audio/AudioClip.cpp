#include "platform/audio/AudioClip.h"

#include "platform/audio/MixerLibrary.h"

namespace ts {

AudioClip::AudioClip(Mix_Chunk* chunk, float length, std::string name)
    : chunk(chunk), length(length), name(std::move(name)) {}

// SDL_mixer halts any channel still playing the chunk, and skips that step once the mixer is closed.
// A chunk comes only from a loaded mixer; a silent clip has none.
AudioClip::~AudioClip() {
    if (chunk) Mixer()->FreeChunk(chunk);
}

}  // namespace ts
