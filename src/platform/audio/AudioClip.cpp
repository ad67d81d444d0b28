#include "platform/audio/AudioClip.h"

#include "platform/audio/MixerBackend.h"

namespace ts {

AudioClip::AudioClip(MixerSound* sound, float length, std::string name)
    : sound(sound), length(length), name(std::move(name)) {}

// The mixer halts any channel still playing the sound; it outlives every device. A sound comes only
// from a mixer; a silent clip has none.
AudioClip::~AudioClip() {
    if (sound) Mixer()->Free(sound);
}

}  // namespace ts
