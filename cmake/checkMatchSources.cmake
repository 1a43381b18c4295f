# cmake -DLIST_FILE=<file of source paths, one a line> -P checkMatchSources.cmake
# Fails when a match source includes a screen, widget or renderer header, or
# calls a floating-point function whose last bits differ between C libraries
# and processors (only + - * / and std::sqrt are rounded the same everywhere).

file(STRINGS "${LIST_FILE}" sources)

# Headers of the screens, the UI toolkit and the drawing side of the engine.
set(banned_headers
  "scripts/[^\"]*" "settings/[^\"]*" "kilnplugins/gameui/[^\"]*" "kilnplugins/ui/[^\"]*"
  "engine/(Renderer|GLBackend|SoftwareBackend|Display|SdlDisplay|SdlEventPump|SdlNativeViews|Canvas|Texture|TextFieldOverlay|Node|Stage|Sprite|Font|Image|Input|NativeDialog|WebView|TextEntry|Screen)\\.hpp"
  "kilnplugins/(display_ex|presentations|scale9|barProgress|wheelProgress|circle|spotlight|sprite_ex|animation|particle|Font|ttffont|textFont|action|bestfit|nodes_turn|tapAnywhere|transition|layoutSymbols|hostedClass|debugfps)\\.hpp")
set(allowed_own "scripts/(core|rule)/")
set(banned_math "(std::|[^A-Za-z0-9_.:>])(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|exp|exp2|expm1|log2|log10|log1p|pow|hypot|cbrt|fma)[ ]*\\(")

set(faults "")
foreach(src ${sources})
  if(src STREQUAL "")
    continue()
  endif()
  file(STRINGS "${src}" lines)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(inc "${CMAKE_MATCH_1}")
      if(inc MATCHES "^${allowed_own}")
        continue()
      endif()
      foreach(pattern ${banned_headers})
        if(inc MATCHES "^${pattern}$")
          string(APPEND faults "${src}:${n}: the match library must not include \"${inc}\"\n")
        endif()
      endforeach()
    elseif(line MATCHES "^[ \t]*//")
      continue()
    elseif(" ${line}" MATCHES "${banned_math}")
      string(APPEND faults "${src}:${n}: ${CMAKE_MATCH_2} differs between machines; use + - * / and std::sqrt\n")
    endif()
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}")
endif()
