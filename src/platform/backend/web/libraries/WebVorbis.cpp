// stb_vorbis's code for the browser's mixer (audio/WebMixer.cpp), which decodes the game's OGG music.
// In a file of its own: its one-letter macros would reach into any code after it.
#include <stb/stb_vorbis.h>
