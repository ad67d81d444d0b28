# cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P LayersTest.cmake
# Runs the include check over one-file folders and the LIBS check over small library graphs, and fails
# when a verdict or its message is not the expected one.
cmake_minimum_required(VERSION 3.25)
set(failures)

# One include line in puzzle/Probe.cpp (or `folder`/Probe.cpp), checked as a library that stands on
# platform/core only, with flow/, platform/core and platform/input each owned by a library.
function(include_case what line expect_pass expect_text)
  cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER puzzle)
  endif()
  set(root "${WORK}/src")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/${ARG_FOLDER}/Probe.cpp" "// probe\n${line}\nint probe();\n")
  file(WRITE "${WORK}/rules.cmake"
"set(LIBRARY ts_probe)
set(ROOT \"${root}\")
set(ALLOWED \"${ARG_FOLDER};platform/core\")
set(FILES \"${root}/${ARG_FOLDER}/Probe.cpp\")
set(\"OWNER_${ARG_FOLDER}\" ts_probe)
set(\"OWNER_flow\" ts_flow)
set(\"OWNER_platform/core\" ts_core)
set(\"OWNER_platform/input\" ts_input)
")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DRULES=${WORK}/rules.cmake -P "${SOURCE}/cmake/IncludeCheck.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  verdict("${what}" "${result}" "${out}" ${expect_pass} "${expect_text}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A graph of libraries, "a:b,c;b:c" (a stands on b and c, b on c), through the configure-time check.
function(graph_case what graph expect_pass expect_text)
  set(script "${WORK}/graph.cmake")
  set(body "cmake_minimum_required(VERSION 3.25)\ninclude(\"${SOURCE}/cmake/Layers.cmake\")\n")
  foreach(entry IN LISTS graph)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 name)
    set(libs)
    list(LENGTH parts count)
    if(count GREATER 1)
      list(GET parts 1 libs)
      string(REPLACE "," " " libs "${libs}")
    endif()
    string(APPEND body "ts_layer_record(${name} DIRS ${name} LIBS ${libs})\n")
  endforeach()
  string(APPEND body "ts_check_layers()\n")
  file(WRITE "${script}" "${body}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -P "${script}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  verdict("${what}" "${result}" "${out}" ${expect_pass} "${expect_text}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

function(verdict what result out expect_pass expect_text)
  if(expect_pass AND NOT result EQUAL 0)
    list(APPEND failures "${what}: refused, but should pass:\n${out}")
  elseif(NOT expect_pass AND result EQUAL 0)
    list(APPEND failures "${what}: passed, but should be refused")
  elseif(NOT expect_pass)
    string(FIND "${out}" "${expect_text}" at)
    if(at EQUAL -1)
      list(APPEND failures "${what}: refused without saying \"${expect_text}\":\n${out}")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

#            what                               line                                   passes  message
include_case("a climb into a higher folder"     "#include \"flow/UIManager.h\""           FALSE
             "puzzle/Probe.cpp includes flow/UIManager.h, of ts_flow, which ts_probe does not stand on")
include_case("a climb with spaces in the line"  "  #  include \"flow/UIManager.h\""       FALSE "includes flow/UIManager.h")
include_case("core climbing into input"         "#include \"platform/input/Input.h\""     FALSE
             "platform/core/Probe.cpp includes platform/input/Input.h, of ts_input" FOLDER platform/core)
include_case("a folder below"                   "#include \"platform/core/Scene.h\""      TRUE "")
include_case("its own folder"                   "#include \"puzzle/PuzzleNotices.h\""     TRUE "")
include_case("a header beside the file"         "#include \"Probe.h\""                    TRUE "")
include_case("a folder no library takes"        "#include \"puzzlemaker/Shards.h\""       TRUE "")
include_case("a system header"                  "#include <vector>"                       TRUE "")
include_case("a climb in a comment"             "// #include \"flow/UIManager.h\""        TRUE "")

#          what                                 graph                            passes  message
graph_case("layers that only go down"           "flow:menu,puzzle;menu:puzzle;puzzle"  TRUE "")
graph_case("a library that stands on itself"    "puzzle:puzzle"                        FALSE "climb back up: puzzle -> puzzle")
graph_case("a climb back up through a middle"   "flow:menu;menu:puzzle;puzzle:flow"    FALSE
           "climb back up: flow -> menu -> puzzle -> flow")

if(failures)
  string(REPLACE ";" "\n" shown "${failures}")
  message(FATAL_ERROR "${shown}")
endif()
