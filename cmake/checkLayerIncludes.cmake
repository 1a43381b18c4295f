# cmake -DLIST_FILE=<file of source paths, one a line> -DSOURCE_ROOT=<the src folder> -P checkLayerIncludes.cmake
# Fails when a source includes a header above its place in the include order:
# the data modules (scripts/logic, settings) see no screen or popup, and the
# shared popups and overlays (scripts/ui/shared) see no screen, only each
# other and the widgets they are built on.

file(STRINGS "${LIST_FILE}" sources)

# Each rule: the folder it covers, the includes it bans and those it allows
# among them ("-" for none), apart by spaces.
set(rules
  "scripts/logic/ scripts/ui/.* -"
  "settings/ scripts/ui/.* -"
  "scripts/ui/shared/ scripts/ui/.* scripts/ui/(shared|component)/.*")

set(faults "")
foreach(src ${sources})
  if(src STREQUAL "")
    continue()
  endif()
  file(RELATIVE_PATH rel "${SOURCE_ROOT}" "${src}")
  file(STRINGS "${src}" lines)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(inc "${CMAKE_MATCH_1}")
    foreach(rule ${rules})
      string(REPLACE " " ";" parts "${rule}")
      list(GET parts 0 folder)
      list(GET parts 1 banned)
      list(GET parts 2 allowed)
      string(FIND "${rel}" "${folder}" at)
      if(NOT at EQUAL 0 OR NOT inc MATCHES "^${banned}$")
        continue()
      endif()
      if(NOT allowed STREQUAL "-" AND inc MATCHES "^${allowed}$")
        continue()
      endif()
      string(APPEND faults "${src}:${n}: a file under ${folder} must not include \"${inc}\", which sits above it\n")
    endforeach()
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  # The faults unwrapped, one a line, so that editors and tests can read them.
  message(NOTICE "${faults}")
  message(FATAL_ERROR "includes that run back up the scripts layer's order")
endif()
