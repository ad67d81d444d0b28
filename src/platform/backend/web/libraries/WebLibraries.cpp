// The header-only libraries' code for the browser build. On the desktop Debian's libstb and
// libtinygltf hold it; here it is compiled once, in this file: stb_image and stb_image_write come in
// through tinygltf, which includes them for its own image hooks.
//
// Models carry no pictures the game reads (ModelTemplate skips them), and tinygltf never reads image
// files beside a model.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
