# cmake -DBENCH=<velmora_bench> -DOUT=<file> -P checkBenchReport.cmake
# The benchmark program's JSON report, on its output and in a file, is JSON
# with the benchmarks run and the ratios between them (a ratio with a goal
# carries the goal and whether it was met).

set(run "${BENCH}" "--benchmark_filter=^BM_Decode(Value|RapidJsonDom|Framed)$" "--benchmark_min_time=0.01")
execute_process(COMMAND ${run} --benchmark_format=json --benchmark_out=${OUT} --benchmark_out_format=json
  OUTPUT_VARIABLE shown RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the benchmark program failed (${status})")
endif()
file(READ "${OUT}" written)

foreach(what shown written)
  string(JSON benchmarks ERROR_VARIABLE error LENGTH "${${what}}" benchmarks)
  if(error)
    message(FATAL_ERROR "the ${what} report is no JSON with benchmarks: ${error}\n${${what}}")
  endif()
  string(JSON ratios ERROR_VARIABLE error LENGTH "${${what}}" ratios)
  if(error OR NOT ratios EQUAL 2)
    message(FATAL_ERROR "the ${what} report lacks its two ratios: ${error}\n${${what}}")
  endif()
  foreach(i 0 1)
    string(JSON label GET "${${what}}" ratios ${i} label)
    string(JSON ratio GET "${${what}}" ratios ${i} ratio)
    if(NOT ratio GREATER 0)
      message(FATAL_ERROR "the ${what} report's ratio \"${label}\" is ${ratio}")
    endif()
    if(label MATCHES "^framing")
      string(JSON goal GET "${${what}}" ratios ${i} goal)
      string(JSON met TYPE "${${what}}" ratios ${i} met)
      if(NOT goal EQUAL 0.9 OR NOT met STREQUAL "BOOLEAN")
        message(FATAL_ERROR "the ${what} report's ratio with a goal lacks it: goal ${goal}, met ${met}")
      endif()
    endif()
  endforeach()
endforeach()
