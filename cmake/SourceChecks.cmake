# A check of a library's own sources that the build runs before compiling
# it: a CMake script that gets the list of the sources in the given folders
# (LIST_FILE, one path a line) and the given definitions, and fails the build
# by a fatal error. It runs again when a source, the list or the script
# changes. WHAT names what it checks in the build's output.

function(velmora_check_sources target check script)
  cmake_parse_arguments(C "" "WHAT" "DIRS;DEFINES" ${ARGN})
  set(files)
  foreach(d ${C_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.hpp)
    list(APPEND files ${found})
  endforeach()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_${check}_sources.txt)
  string(REPLACE ";" "\n" lines "${files}")
  file(WRITE ${list_file} "${lines}\n")
  set(defines)
  foreach(d ${C_DEFINES})
    list(APPEND defines -D${d})
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_${check}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST_FILE=${list_file} ${defines} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${script} ${list_file}
    COMMENT "Checking the ${C_WHAT} of the ${target} library"
    VERBATIM)
  add_custom_target(${target}_${check} DEPENDS ${stamp})
  add_dependencies(${target} ${target}_${check})
endfunction()
