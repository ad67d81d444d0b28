# The libraries of the browser build, under the names the desktop build finds them by, so that
# src/ links the same targets either way. scripts/web builds FreeType, nettle and libqrencode from Debian's source
# packages into TURNSHARD_WEB_DEPS/prefix and points TURNSHARD_WEB_DEPS/headers at Debian's
# header-only libraries (glm, nlohmann-json, stb, tinygltf).
set(TURNSHARD_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH
    "Libraries built for WebAssembly by scripts/web")
set(web_prefix "${TURNSHARD_WEB_DEPS}/prefix")
set(web_headers "${TURNSHARD_WEB_DEPS}/headers")
foreach(needed "${web_prefix}/lib/libfreetype.a" "${web_prefix}/lib/libnettle.a" "${web_prefix}/lib/libqrencode.a" "${web_headers}/glm")
  if(NOT EXISTS "${needed}")
    message(FATAL_ERROR "${needed} is missing: scripts/web builds it")
  endif()
endforeach()

function(ts_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;ARCHIVE;DEFINES" ${ARGN})
  if(ARG_ARCHIVE)
    add_library(${name} STATIC IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${ARG_ARCHIVE}")
  else()
    add_library(${name} INTERFACE IMPORTED GLOBAL)
  endif()
  # SYSTEM: their own warnings are theirs, as with Debian's packages on the desktop.
  set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

ts_web_library(glm::glm INCLUDES "${web_headers}")
ts_web_library(nlohmann_json::nlohmann_json INCLUDES "${web_headers}")
ts_web_library(TinyGLTF::TinyGLTF INCLUDES "${web_headers};${web_headers}/stb")
ts_web_library(stb INCLUDES "${web_headers}")
ts_web_library(Threads::Threads)
ts_web_library(Freetype::Freetype ARCHIVE "${web_prefix}/lib/libfreetype.a" INCLUDES "${web_prefix}/include/freetype2")
ts_web_library(PkgConfig::QRENCODE ARCHIVE "${web_prefix}/lib/libqrencode.a" INCLUDES "${web_prefix}/include")
ts_web_library(PkgConfig::NETTLE ARCHIVE "${web_prefix}/lib/libnettle.a" INCLUDES "${web_prefix}/include")

# Debian's Emscripten has C++20's coroutines only under std::experimental: web-include/coroutine
# names them in std, and the compiler's note that the experimental names are going is not ours.
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web-include")
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Exceptions are caught as on the desktop (the scene and model loaders turn a damaged file's into one
# line); Emscripten's default would end the program at the first throw instead.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
