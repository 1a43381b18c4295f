# What the match library keeps to: no screen, widget or renderer header, and
# no compiler setting that lets its floating-point results differ between
# machines, so that a match and its golden hashes repeat everywhere.

foreach(flags_var CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_DEBUG CMAKE_CXX_FLAGS_RELEASE CMAKE_CXX_FLAGS_RELWITHDEBINFO)
  foreach(flag -ffast-math -Ofast -march=native -funsafe-math-optimizations)
    string(FIND " ${${flags_var}} " " ${flag} " at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${flags_var} holds ${flag}: the match simulation would give other results on other machines")
    endif()
  endforeach()
endforeach()

function(velmora_match_rules target)
  set(files)
  foreach(d ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.hpp)
    list(APPEND files ${found})
  endforeach()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" lines "${files}")
  file(WRITE ${list_file} "${lines}\n")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_rules.stamp)
  set(script ${CMAKE_SOURCE_DIR}/cmake/checkMatchSources.cmake)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST_FILE=${list_file} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${script} ${list_file}
    COMMENT "Checking the includes and arithmetic of the ${target} library"
    VERBATIM)
  add_custom_target(${target}_rules DEPENDS ${stamp})
  add_dependencies(${target} ${target}_rules)
  target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
endfunction()
