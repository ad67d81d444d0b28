#pragma once
// The browser build only: a sound file beside the page, fetched and decoded by the browser itself
// (decodeAudioData, off the game's thread, at native speed) instead of by the program, so that the
// long soundtrack costs the game's frames nothing. The decoded sound is kept on the page and played
// through a sound of the browser's mixer that holds no samples of its own.
#include <functional>

namespace ts {

struct MixerSound;

// Starts the fetch; done(sound) runs in a later frame with the sound (the caller's to free with
// Mixer()->Free, or to hand to AudioDevice::TakeSound), or with nullptr when the file cannot be had,
// cannot be decoded, is longer than twenty minutes, or the mixer is not open.
void FetchSound(const char* url, std::function<void(MixerSound*)> done);

}  // namespace ts
