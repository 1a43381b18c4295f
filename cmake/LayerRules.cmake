# The include order inside the scripts layer, which one library cannot keep
# by linking: the data modules below the screens and the shared popups, the
# shared popups below the screens (cmake/checkLayerIncludes.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/SourceChecks.cmake)

function(velmora_layer_rules target)
  velmora_check_sources(${target} layers ${CMAKE_SOURCE_DIR}/cmake/checkLayerIncludes.cmake
    WHAT "include order" DIRS ${ARGN} DEFINES SOURCE_ROOT=${CMAKE_SOURCE_DIR}/src)
endfunction()
