# The libraries of src/ in layers. Each ts_library names the libraries it stands on (LIBS); a library
# may use only what it stands on, directly or through them, so that the order is plain from the
# library lines: the engine's core below input, the game's folders above the engine, the application
# above all. Three checks hold the order:
#   - at configure time, a library that stands on itself (a LIBS line that climbs back up) is refused;
#   - at build time, before a library compiles, each of its files' #include "folder/..." lines must name
#     one of its own folders or a folder of a library it stands on (IncludeCheck.cmake);
#   - on the desktop, each library is linked whole into a program of its own with only what it stands
#     on, so that a call into a higher library does not link (LinkCheck.cpp).

# Remembers a library's folders, sources and LIBS for the checks; called by ts_library.
function(ts_layer_record name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;SOURCES" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TS_LAYER_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY TS_LAYER_DIRS_${name} "${ARG_DIRS}")
  set_property(GLOBAL PROPERTY TS_LAYER_LIBS_${name} "${ARG_LIBS}")
  set_property(GLOBAL PROPERTY TS_LAYER_SOURCES_${name} "${ARG_SOURCES}")
endfunction()

# The libraries recorded by ts_layer_record that `name` stands on, directly or not, into `out`; refuses
# a library that stands on itself. `path` is the chain walked so far, for the message.
function(ts_layer_below name path out)
  get_property(libraries GLOBAL PROPERTY TS_LAYER_LIBRARIES)
  get_property(libs GLOBAL PROPERTY TS_LAYER_LIBS_${name})
  set(found)
  foreach(lib IN LISTS libs)
    if(NOT lib IN_LIST libraries)
      continue()  # a library from outside src/ (SDL, tinygltf, the puzzle maker)
    endif()
    if(lib IN_LIST path)
      string(REPLACE ";" " -> " chain "${path};${lib}")
      message(FATAL_ERROR "the libraries of src/ climb back up: ${chain}")
    endif()
    ts_layer_below(${lib} "${path};${lib}" deeper)
    list(APPEND found ${lib} ${deeper})
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Sets up the checks for every recorded library; called once, after the last ts_library.
function(ts_check_layers)
  get_property(libraries GLOBAL PROPERTY TS_LAYER_LIBRARIES)
  set(owners)
  foreach(lib IN LISTS libraries)
    get_property(dirs GLOBAL PROPERTY TS_LAYER_DIRS_${lib})
    foreach(dir IN LISTS dirs)
      string(APPEND owners "set(\"OWNER_${dir}\" ${lib})\n")
    endforeach()
  endforeach()
  set(checks "${CMAKE_BINARY_DIR}/layers")
  foreach(lib IN LISTS libraries)
    ts_layer_below(${lib} ${lib} below)
    get_property(dirs GLOBAL PROPERTY TS_LAYER_DIRS_${lib})
    get_property(sources GLOBAL PROPERTY TS_LAYER_SOURCES_${lib})
    if(NOT sources)
      continue()  # an umbrella with no code of its own
    endif()
    set(allowed ${dirs})
    foreach(under IN LISTS below)
      get_property(under_dirs GLOBAL PROPERTY TS_LAYER_DIRS_${under})
      list(APPEND allowed ${under_dirs})
    endforeach()
    set(files ${sources})
    foreach(dir IN LISTS dirs)
      file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
      list(APPEND files ${headers})
    endforeach()
    set(rules "${checks}/${lib}.cmake")
    file(CONFIGURE OUTPUT "${rules}" CONTENT
"set(LIBRARY ${lib})
set(ROOT \"${CMAKE_CURRENT_SOURCE_DIR}\")
set(ALLOWED \"${allowed}\")
set(FILES \"${files}\")
${owners}")
    add_custom_command(OUTPUT "${checks}/${lib}.checked"
      COMMAND "${CMAKE_COMMAND}" -DRULES=${rules} -P "${PROJECT_SOURCE_DIR}/cmake/IncludeCheck.cmake"
      COMMAND "${CMAKE_COMMAND}" -E touch "${checks}/${lib}.checked"
      DEPENDS ${files} "${rules}" "${PROJECT_SOURCE_DIR}/cmake/IncludeCheck.cmake"
      COMMENT "Checking the includes of ${lib} against its layer"
      VERBATIM)
    add_custom_target(${lib}_includes DEPENDS "${checks}/${lib}.checked")
    add_dependencies(${lib} ${lib}_includes)
    if(NOT EMSCRIPTEN)
      add_executable(${lib}_links "${PROJECT_SOURCE_DIR}/cmake/LinkCheck.cpp")
      target_link_libraries(${lib}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endforeach()
endfunction()
