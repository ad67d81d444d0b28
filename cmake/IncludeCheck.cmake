# cmake -DRULES=<build>/layers/<library>.cmake -P IncludeCheck.cmake: fails when a file of the library
# includes a header of a src/ folder that belongs to no library it stands on (see Layers.cmake).
# The rules file sets LIBRARY, ROOT (src/), ALLOWED (the folders it may include from), FILES and, for
# every folder of src/ that a library takes, OWNER_<folder>.
cmake_minimum_required(VERSION 3.25)
include("${RULES}")
set(climbs)
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"([^\"]+)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    get_filename_component(folder "${header}" DIRECTORY)
    if(NOT DEFINED "OWNER_${folder}" OR folder IN_LIST ALLOWED)
      continue()  # a header beside the file, of outside src/, or of a layer below
    endif()
    file(RELATIVE_PATH shown "${ROOT}" "${file}")
    string(APPEND climbs "  ${shown} includes ${header}, of ${OWNER_${folder}}, which ${LIBRARY} does not stand on\n")
  endforeach()
endforeach()
if(climbs)
  message(FATAL_ERROR "${LIBRARY} climbs back up:\n${climbs}"
                      "A library includes only from its own folders and the libraries of its LIBS; "
                      "a higher one reaches down through a notice interface or a callback instead.")
endif()
