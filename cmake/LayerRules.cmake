# The include order inside the scripts layer, which one library cannot keep
# by linking: the data modules below the screens and the shared popups, the
# shared popups below the screens (cmake/checkLayerIncludes.cmake).

function(velmora_layer_rules target)
  set(files)
  foreach(d ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.hpp)
    list(APPEND files ${found})
  endforeach()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_layer_sources.txt)
  string(REPLACE ";" "\n" lines "${files}")
  file(WRITE ${list_file} "${lines}\n")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_layers.stamp)
  set(script ${CMAKE_SOURCE_DIR}/cmake/checkLayerIncludes.cmake)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST_FILE=${list_file} -DSOURCE_ROOT=${CMAKE_SOURCE_DIR}/src -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${script} ${list_file}
    COMMENT "Checking the include order of the ${target} library"
    VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layers)
endfunction()
