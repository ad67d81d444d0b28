#pragma once
// The browser build only: a sound file beside the page, fetched and decoded by the browser itself
// (decodeAudioData, off the game's thread, at native speed) instead of by the program, so that the
// long soundtrack costs the game's frames nothing. The decoded sound is kept on the page and played
// through a chunk of the browser's mixer that holds no samples of its own.
#include <functional>

struct Mix_Chunk;

namespace ts {

// Starts the fetch; done(chunk) runs in a later frame with the chunk (the caller's to free with
// Mix_FreeChunk, or to hand to AudioDevice::TakeChunk), or with nullptr when the file cannot be had,
// cannot be decoded, is longer than twenty minutes, or the mixer is not open.
void FetchSound(const char* url, std::function<void(Mix_Chunk*)> done);

}  // namespace ts
