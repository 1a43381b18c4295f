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

include(${CMAKE_CURRENT_LIST_DIR}/SourceChecks.cmake)

function(velmora_match_rules target)
  velmora_check_sources(${target} rules ${CMAKE_SOURCE_DIR}/cmake/checkMatchSources.cmake
    WHAT "includes and arithmetic" DIRS ${ARGN})
  target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
endfunction()
