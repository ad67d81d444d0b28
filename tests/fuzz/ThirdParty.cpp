// The picture and model readers the game links from Debian's shared libraries (stb_image, tinygltf),
// compiled here from the same headers so that the fuzzers see their branches and AddressSanitizer
// checks their memory. The program's own definitions take the place of the libraries' when it runs.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>  // and with it stb_image.h and stb_image_write.h
